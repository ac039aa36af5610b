/*
 * Draws the pointer and measures it by scanning every pixel of the surface. The mouse position
 * goes into the shared display state before drawPointer runs, and the flag passed to it picks
 * yellow or grey. Bounds alone would accept a hollow or ragged shape, so the pixel count is
 * compared with the full area as well.
 */
#include <gtest/gtest.h>
#include "app/shell.hpp"
#include "testSupport.hpp"
#include "ui/pointer.hpp"

namespace {

class Pointer : public ScreenTest {
protected:
    // Bounds of the pixels of one colour; false when there are none.
    bool boundsOf(Uint32 colour, int& minX, int& minY, int& maxX, int& maxY) const
    {
        // The minimums start huge and the maximums below zero, so the first match replaces all
        // four; a maxX still at -1 means nothing matched.
        minX = minY = 1 << 30;
        maxX = maxY = -1;
        for (int y = 0; y < surface_->h; ++y) {
            for (int x = 0; x < surface_->w; ++x) {
                if (pixel(x, y) != colour) continue;
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
        return maxX >= 0;
    }
    int count(Uint32 colour) const
    {
        int n = 0;
        for (int y = 0; y < surface_->h; ++y)
            for (int x = 0; x < surface_->w; ++x) n += pixel(x, y) == colour;
        return n;
    }
};

constexpr Uint32 yellow = 0xFFFF00;
constexpr Uint32 grey = 0x7F7F7F;

}  // namespace

TEST_F(Pointer, IsA21SquareCentredOnThePointerInItsColour)
{
    struct Case {
        bool slow;
        Uint32 colour, other;
    };
    for (const Case c : {Case{false, yellow, grey}, Case{true, grey, yellow}}) {
        SCOPED_TRACE(c.slow);
        // Both cases draw at the same spot, so yellow left from the first could be counted as the
        // other colour in the second.
        testing_support::fillSurface(surface_, 0, 0, 0);
        display.mouseX = 500;
        display.mouseY = 400;
        drawPointer(c.slow);
        int minX, minY, maxX, maxY;
        ASSERT_TRUE(boundsOf(c.colour, minX, minY, maxX, maxY));
        EXPECT_EQ(minX, 490);
        EXPECT_EQ(maxX, 510);
        EXPECT_EQ(minY, 390);
        EXPECT_EQ(maxY, 410);
        EXPECT_EQ(count(c.colour), 21 * 21);
        EXPECT_EQ(count(c.other), 0);
    }
}

TEST_F(Pointer, IsClippedAtTheScreenCorners)
{
    display.mouseX = 0;
    display.mouseY = 0;
    drawPointer(false);
    int minX, minY, maxX, maxY;
    ASSERT_TRUE(boundsOf(yellow, minX, minY, maxX, maxY));
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxX, 10);
    EXPECT_EQ(maxY, 10);
    // Columns -10 to 10 lose the ten negative ones, leaving 0 to 10, and rows likewise.
    EXPECT_EQ(count(yellow), 11 * 11);

    // The first corner's 121 pixels would otherwise pull the minimums back to 0 and double the
    // count.
    testing_support::fillSurface(surface_, 0, 0, 0);
    display.mouseX = 999;
    display.mouseY = 799;
    drawPointer(false);
    ASSERT_TRUE(boundsOf(yellow, minX, minY, maxX, maxY));
    EXPECT_EQ(minX, 989);
    EXPECT_EQ(minY, 789);
    EXPECT_EQ(count(yellow), 11 * 11);
}
