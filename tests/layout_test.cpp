/*
 * Checks how percentages become pixels and how a pointer is tested against a box given by its
 * centre and half-sizes in percent. The tests set the screen size or the pointer first, because
 * both functions read them from shared state rather than from arguments.
 */
#include <gtest/gtest.h>
#include "app/shell.hpp"
#include "testSupport.hpp"
#include "ui/layout.hpp"

namespace {

class Layout : public ScreenTest {
protected:
    void pointAt(int x, int y)
    {
        display.mouseX = static_cast<Uint16>(x);
        display.mouseY = static_cast<Uint16>(y);
    }
};

}  // namespace

TEST_F(Layout, PercentToPixelsTruncatesTowardZero)
{
    struct Case {
        // With horizontal set the percentage is of the width, otherwise of the height: 33 % of
        // 1366 is 450.78 and gives 450.
        int width, height, percent;
        bool horizontal;
        int expected;
    };
    const Case cases[] = {
        {1000, 800, 50, true, 500},  {1000, 800, 87, false, 696}, {1000, 800, 0, true, 0},
        {1000, 800, 100, false, 800}, {1366, 768, 33, true, 450},  {1366, 768, 87, false, 668},
        // Whole results stay whole where p / 100 in binary would fall just short.
        {800, 600, 29, true, 232},   {600, 800, 41, true, 246},   {1280, 720, 35, false, 252},
        {1024, 768, 15, true, 153},  {1024, 768, 42, false, 322},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.percent << "%");
        useScreen(c.width, c.height);
        EXPECT_EQ(percentToPixels(c.percent, c.horizontal), c.expected);
    }
}

TEST_F(Layout, HitTestIsStrictOnEveryEdge)
{
    // (50, 42) with half-sizes (15, 4) on 1000x800: x in 351..649, y in 305..367.
    struct Case {
        int x, y;
        bool inside;
    };
    // The box reaches from 35 % to 65 % across, so 350 and 650 lie on its edges and count as
    // outside.
    const Case cases[] = {
        {351, 336, true},  {649, 336, true},  {500, 305, true},  {500, 367, true},
        {350, 336, false}, {650, 336, false}, {500, 304, false}, {500, 368, false},
        {351, 305, true},  {350, 304, false}, {0, 0, false},     {999, 799, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        pointAt(c.x, c.y);
        EXPECT_EQ(hitTest(50, 42, 15, 4), c.inside);
    }
}

TEST_F(Layout, HitTestDoesNotTruncateFractionalEdges)
{
    // On 1366 wide, 35 % is 478.1: 478 lies outside, 479 inside.
    useScreen(1366, 768);
    // Row 384 is the middle of 768, so only the horizontal edges decide here.
    pointAt(478, 384);
    EXPECT_FALSE(hitTest(50, 50, 15, 4));
    pointAt(479, 384);
    EXPECT_TRUE(hitTest(50, 50, 15, 4));
    // 65 % is 887.9: 887 inside, 888 outside.
    pointAt(887, 384);
    // An edge cut down to 887 would shut this pointer out, as the comparison is strict.
    EXPECT_TRUE(hitTest(50, 50, 15, 4));
    pointAt(888, 384);
    EXPECT_FALSE(hitTest(50, 50, 15, 4));
}
