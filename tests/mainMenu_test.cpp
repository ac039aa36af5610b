#include <gtest/gtest.h>
#include <cmath>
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

TEST_F(MainMenu, DrawsTheTitleThenItsItems)
{
    drawMainMenu();
    const std::size_t items = std::size(mainMenuItems);
    ASSERT_EQ(drawn.size(), items + 1);
    EXPECT_EQ(drawn[0].s, u"Tarkonya");
    EXPECT_EQ(drawn[0].x, 50);
    EXPECT_EQ(drawn[0].y, 20);
    EXPECT_EQ(drawn[0].slot, FontSlot::Title);
    for (std::size_t k = 0; k < items; ++k) {
        EXPECT_EQ(drawn[k + 1].s, mainMenuItems[k].text);
        EXPECT_EQ(drawn[k + 1].x, mainMenuItems[k].target.cx);
        EXPECT_EQ(drawn[k + 1].y, mainMenuItems[k].target.cy);
    }
}

TEST_F(MainMenu, HighlightsOnlyTheItemUnderThePointer)
{
    // On 1000x800, item k's target in pixels: its edges themselves are outside.
    auto y = [](int k) { return mainMenuItems[k].target.cy * 8; };
    auto top = [](int k) { return (mainMenuItems[k].target.cy - mainMenuItems[k].target.hh) * 8; };
    auto bottom = [](int k) { return (mainMenuItems[k].target.cy + mainMenuItems[k].target.hh) * 8; };
    const int left = (mainMenuItems[0].target.cx - mainMenuItems[0].target.hw) * 10;
    const int right = (mainMenuItems[0].target.cx + mainMenuItems[0].target.hw) * 10;
    ASSERT_LT(bottom(0) + 1, top(1));   // a gap between the first two
    struct Case {
        int x, y, item;
    };
    const Case cases[] = {
        {0, 0, -1},      {500, y(0), 0},  {500, y(1), 1},  {500, y(2), 2},  {500, y(3), 3},
        {500, y(4), 4},  {500, y(5), 5},  {left + 1, top(0) + 1, 0},  {right - 1, bottom(0) - 1, 0},
        {500, bottom(0) + 1, -1},  // the gap between "Indítás" and "Betöltés"
        {500, bottom(0), -1},      // lower edge of "Indítás"
        {500, top(1), -1},         // upper edge of "Betöltés"
        {500, top(1) + 1, 1},  {left, y(0), -1}, {right, y(0), -1}, {200, y(5), -1}, {800, y(2), -1},
        {500, bottom(5) - 1, 5},   {500, bottom(5), -1},  // lower edge of "Kilépés"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(highlightedAt(c.x, c.y), c.item);
    }
}

TEST_F(MainMenu, HoverFollowsTheScreenSize)
{
    useScreen(1280, 720);
    // "Leírás" on 720 rows: its band's edges fall between pixel rows (532.8 and 590.4 at 78 %).
    const ClickTarget t = mainMenuItems[4].target;
    const int top = static_cast<int>(std::floor((t.cy - t.hh) * 7.2));
    const int bottom = static_cast<int>(std::floor((t.cy + t.hh) * 7.2));
    EXPECT_EQ(highlightedAt(640, top + 1), 4);
    EXPECT_EQ(highlightedAt(640, top), -1);
    EXPECT_EQ(highlightedAt(640, bottom), 4);
    EXPECT_EQ(highlightedAt(640, bottom + 1), -1);
}
