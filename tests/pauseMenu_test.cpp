/*
 * Draws the pause menu and reads pixels back from the surface. The fixture opens the fonts,
 * whitens the surface and parks the pointer in a corner, and each test then draws and probes. Text
 * is judged by width alone: inkWidth measures how far the bright pixels reach, and renderedWidth
 * gives the width the expected string has in a font slot, so comparing the two tells which string
 * or slot was used.
 */
#include "ui/pauseMenu.hpp"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "testSupport.hpp"

namespace {

class PauseMenuDraw : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(testing_support::openFontsOnce());
        testing_support::fillSurface(surface_, 255, 255, 255);
        display.mouseX = 0;
        display.mouseY = 0;
    }
    // Horizontal extent of the bright ink in the rows [top, bottom), inside the box.
    int inkWidth(int top, int bottom) const
    {
        // The start values are out of range on purpose: with no bright pixel, right stays below
        // left and the result is 0, while a single bright column gives 1.
        int left = 1000, right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 301; x < 700; ++x)
                if ((pixel(x, y) & 0xFF) > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right < left ? 0 : right - left + 1;
    }
    static int renderedWidth(const char16_t* s, FontSlot slot)
    {
        int w = 0, h = 0;
        TTF_SizeUNICODE(fontFor(slot), reinterpret_cast<const Uint16*>(s), &w, &h);
        return w;
    }
};

}  // namespace

TEST_F(PauseMenuDraw, BoxSpans300To700And240To560)
{
    drawPauseMenu(false, false);
    struct Probe {
        int x, y;
        bool dark;
    };
    // The first four probes are the corners, so columns 300 and 700 and rows 240 and 560 all
    // belong to the box. Four of the light ones lie a single pixel outside it.
    const Probe probes[] = {
        {300, 240, true},  {700, 560, true},  {700, 240, true},  {300, 560, true},  {305, 245, true},
        {299, 240, false}, {300, 239, false}, {701, 560, false}, {700, 561, false}, {200, 400, false},
    };
    for (const Probe& p : probes) {
        const Uint32 c = pixel(p.x, p.y);
        if (p.dark) {
            // Black at alpha 200 leaves 55/255 of the white, about 55, which falls between the two
            // bounds.
            EXPECT_LT(c & 0xFF, 80u) << p.x << "," << p.y;   // white under black at alpha 200
            EXPECT_GT(c & 0xFF, 30u) << p.x << "," << p.y;   // blended, not opaque
        } else {
            EXPECT_EQ(c, 0xFFFFFFu) << p.x << "," << p.y;
        }
    }
}

TEST_F(PauseMenuDraw, SecondItemTellsWhetherTheSaveWorked)
{
    struct Case {
        bool justSaved, saveFailed;
        const char16_t* text;
    };
    const Case cases[] = {
        {false, false, u"Pálya elmentése"},
        {true, false, u"Elmentve"},
        {false, true, saveFailedText},
        {true, true, saveFailedText},
    };
    // The row of item 1 lies at 46 % of 800, the black box keeps the ink of the text alone bright.
    for (const Case& c : cases) {
        testing_support::fillSurface(surface_, 0, 0, 0);
        drawPauseMenu(c.justSaved, c.saveFailed);
        const int expected = renderedWidth(c.text, FontSlot::Normal);
        const int ink = inkWidth(350, 386);
        EXPECT_LE(ink, expected);
        // Faint edge pixels and the space a font keeps beside its glyphs can make the ink narrower
        // than the measured width, hence the slack of 14 pixels downwards and none upwards.
        EXPECT_GE(ink, expected - 14) << c.justSaved << c.saveFailed;
    }
}

TEST_F(PauseMenuDraw, ItemUnderThePointerIsHighlighted)
{
    testing_support::fillSurface(surface_, 0, 0, 0);
    const ClickTarget first = pauseMenuItems[0].target;
    const int y = first.cy * 8;   // item 0's text rows lie within 18 pixels of its centre
    display.mouseX = 500;
    display.mouseY = y;
    drawPauseMenu(false, false);
    const int highlighted = inkWidth(y - 18, y + 18);
    EXPECT_GT(highlighted, renderedWidth(u"Játék folytatása", FontSlot::Normal));
    EXPECT_LE(highlighted, renderedWidth(u"Játék folytatása", FontSlot::Highlight));

    testing_support::fillSurface(surface_, 0, 0, 0);
    // Four pixels below item 0's lower edge; the assertion that follows makes sure this is still
    // above item 1.
    display.mouseY = (first.cy + first.hh) * 8 + 4;   // between the first two items
    ASSERT_LT(display.mouseY, (pauseMenuItems[1].target.cy - pauseMenuItems[1].target.hh) * 8);
    drawPauseMenu(false, false);
    EXPECT_LE(inkWidth(y - 18, y + 18), renderedWidth(u"Játék folytatása", FontSlot::Normal));
}
