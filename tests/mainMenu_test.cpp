#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/shell.hpp"
#include "testSupport.hpp"
#include "ui/mainMenu.hpp"
#include "ui/text.hpp"

namespace {

std::vector<testing_support::DrawnText>& drawn = testing_support::drawnTexts;

class MainMenu : public TracedTextTest {
protected:
    // Draws the menu with the pointer at (x, y); the index of the highlighted item, -1 for none.
    int highlightedAt(int x, int y)
    {
        display.mouseX = static_cast<Uint16>(x);
        display.mouseY = static_cast<Uint16>(y);
        drawn.clear();
        drawMainMenu();
        int found = -1;
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            if (drawn[i].slot == FontSlot::Highlight) {
                EXPECT_EQ(found, -1) << "two items highlighted";
                found = static_cast<int>(i) - 1;
            } else {
                EXPECT_EQ(drawn[i].slot, FontSlot::Normal);
            }
        }
        return found;
    }
};

}  // namespace

TEST_F(MainMenu, DrawsTheTitleThenSixItems)
{
    drawMainMenu();
    const char16_t* items[] = {u"Indítás", u"Betöltés", u"Beállítások", u"Ranglista", u"Leírás", u"Kilépés"};
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn[0].s, u"Tarkonya");
    EXPECT_EQ(drawn[0].x, 50);
    EXPECT_EQ(drawn[0].y, 20);
    EXPECT_EQ(drawn[0].slot, FontSlot::Title);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(drawn[k + 1].s, items[k]);
        EXPECT_EQ(drawn[k + 1].x, 50);
        EXPECT_EQ(drawn[k + 1].y, 42 + 9 * k);
    }
}

TEST_F(MainMenu, HighlightsOnlyTheItemUnderThePointer)
{
    // 1000x800: item k spans x 351..649 and y (38 + 9k) % + 1 .. (46 + 9k) % - 1 of 800.
    struct Case {
        int x, y, item;
    };
    const Case cases[] = {
        {0, 0, -1},      {500, 336, 0},  {500, 408, 1},  {500, 480, 2},  {500, 552, 3},
        {500, 624, 4},   {500, 696, 5},  {351, 305, 0},  {649, 367, 0},
        {500, 370, -1},  // gap between "Indítás" and "Betöltés" (46 % to 47 %)
        {500, 368, -1},  // lower edge of "Indítás"
        {500, 376, -1},  // upper edge of "Betöltés"
        {500, 377, 1},   {350, 336, -1}, {650, 336, -1}, {200, 696, -1}, {800, 480, -1},
        {500, 727, 5},   {500, 728, -1},  // lower edge of "Kilépés"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(highlightedAt(c.x, c.y), c.item);
    }
}

TEST_F(MainMenu, HoverFollowsTheScreenSize)
{
    useScreen(1280, 720);
    // "Leírás" at 78 % of 720 = 561.6; its band runs from 532.8 to 590.4.
    EXPECT_EQ(highlightedAt(640, 533), 4);
    EXPECT_EQ(highlightedAt(640, 532), -1);
    EXPECT_EQ(highlightedAt(640, 590), 4);
    EXPECT_EQ(highlightedAt(640, 591), -1);
}
