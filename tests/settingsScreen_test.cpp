#include "ui/settingsScreen.hpp"

#include <gtest/gtest.h>


#include "app/shell.hpp"
#include "testSupport.hpp"
#include "ui/helpScreen.hpp"
#include "ui/mainMenu.hpp"
#include "world/settings.hpp"

TEST(SettingsScreen, SliderValueFollowsThePointer)
{
    struct Case {
        int j, x, width, expected;
    };
    const Case cases[] = {
        {2, 510, 1000, 26},      // 26.25 truncated
        {2, 300, 1000, 0},       // at 30 % of W: the minimum
        {3, 0, 1000, 150},
        {1, 299, 1000, 20},
        {0, 701, 1000, 3000},    // right of 70 %: the maximum
        {4, 999, 1000, 20000},
        {0, 500, 1000, 1505},
        {4, 650, 1000, 17750},
        {3, 1000, 1920, 508},    // 150 + trunc(424 * 650 / 768)
    };
    for (const Case& c : cases) EXPECT_EQ(sliderValueAt(c.j, c.x, c.width), c.expected) << c.j << " " << c.x;
}

namespace {

class SettingsDraw : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        testing_support::openFontsOnce();
        settings = GameSettings{};
    }
    GameSettings settings;
};

}  // namespace

TEST_F(SettingsDraw, DragSetsOnlyTheSliderWhoseBandHoldsThePointer)
{
    // Pixel rows on this 800-row screen of slider j's band, as the screen drags by it.
    auto centre = [](int j) { return sliderPlace(j).band.cy * 8; };
    auto top = [](int j) { return (sliderPlace(j).band.cy - sliderPlace(j).band.hh) * 8; };
    auto bottom = [](int j) { return (sliderPlace(j).band.cy + sliderPlace(j).band.hh) * 8; };
    struct Case {
        const char* what;
        int x, y;
        bool drag;
        int slider;         // the one that changes, -1 for none
        int32_t expected;
    };
    const Case cases[] = {
        {"density at 51 % of W", 510, centre(2), true, 2, 26},
        {"the button not held", 510, centre(2), false, -1, 0},
        {"just inside a band's upper edge", 250, top(0) + 1, true, 0, 10},
        {"just inside its lower edge", 250, bottom(0) - 1, true, 0, 10},
        {"on the upper edge", 250, top(0), true, -1, 0},
        {"on the lower edge", 250, bottom(0), true, -1, 0},
        {"right of the line", 800, centre(1), true, 1, 3000},
        {"x = 0 is outside every band", 0, centre(4), true, -1, 0},
        {"x = 1", 1, centre(4), true, 4, 2000},
        {"the back button's row", 500, backButton.target.cy * 8, true, -1, 0},
    };
    const GameSettings defaults{};
    for (const Case& c : cases) {
        settings = GameSettings{};
        display.mouseX = c.x;
        display.mouseY = c.y;
        drawSettings(settings);
        if (c.drag) dragSliders(settings);
        for (int j = 0; j < settingCount; ++j) {
            const int32_t GameSettings::*field = settingTable[j].field;
            EXPECT_EQ(settings.*field, j == c.slider ? c.expected : defaults.*field) << c.what << ", slider " << j;
        }
    }
}

TEST_F(SettingsDraw, KnobsStandWhereTheirValuesPutThem)
{
    settings.particleDensity = 60;   // outside the range, as a save may hold it
    display.mouseX = 0;
    display.mouseY = 0;
    drawSettings(settings);
    // Defaults: width 2000 -> x = 10 * (1990 * 40 / 2990 + 30) = 566.2, on its line.
    const int widthY = sliderPlace(0).lineY * 8;
    EXPECT_EQ(sliderKnobX(0, 2000, 1000), 566);
    EXPECT_EQ(pixel(566, widthY), 0xFFFFFFu);
    EXPECT_EQ(pixel(566, widthY + 15), 0xFFFFFFu);    // inside the radius of 20
    EXPECT_EQ(pixel(566, widthY + 28), 0u);
    // Density 60 of 0..50 is drawn past the line's right end (700) at x = 780.
    const int densityY = sliderPlace(2).lineY * 8;
    EXPECT_EQ(sliderKnobX(2, 60, 1000), 780);
    EXPECT_EQ(pixel(780, densityY), 0xFFFFFFu);
    EXPECT_EQ(pixel(740, densityY), 0u);          // the line itself ends at 700
    EXPECT_EQ(pixel(650, densityY), 0xFFFFFFu);
    EXPECT_EQ(settings.particleDensity, 60);   // clamped only when dragged
}

TEST_F(SettingsDraw, FarOffKnobsWrapAsSixteenBitCoordinates)
{
    struct Case {
        int j;
        int32_t value;
        int width;
        int expected;
    };
    const Case cases[] = {
        {4, 2900000, 1024, 716},              // 66252.8 -> 66252 - 65536
        {4, -2900000, 1024, -193},            // -65729.4 -> -65729 + 65536: truncated toward zero first
        {2, 2147483647, 1000, 292},           // 17179869476 keeps its low 16 bits
        {4, -2147483647, 1000, -11395},
    };
    for (const Case& c : cases) EXPECT_EQ(sliderKnobX(c.j, c.value, c.width), c.expected) << c.value;

    // Interval 2,900,000 on a 1024-pixel screen: the knob is drawn at x = 716 on its line.
    useScreen(1024, 768);
    settings.enemyInterval = 2900000;
    drawSettings(settings);
    const int y = sliderPlace(4).lineY * 768 / 100;
    EXPECT_EQ(pixel(716, y + 15), 0xFFFFFFu);   // below the line, inside the radius
    EXPECT_EQ(pixel(716 + 25, y + 15), 0u);
}

TEST_F(SettingsDraw, PressThatOpensTheScreenDoesNotMoveASlider)
{
    testing_support::startDummyVideo();
    gameSettings = GameSettings{};
    shell.currentScreen = ScreenId::MainMenu;
    shell.leftHeld = shell.clickConsumed = false;
    auto send = [](Uint8 type, int x = 0, int y = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Uint16>(x);
            e.motion.y = static_cast<Uint16>(y);
        } else if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
            e.button.button = SDL_BUTTON_LEFT;
        }
        routeEvent(e);
    };
    // A row of "Beállítások" that lies in a slider's band too.
    const ClickTarget item = mainMenuItems[2].target;
    int itemY = -1;
    int held = -1;
    for (int y = (item.cy - item.hh) * 8 + 1; y < (item.cy + item.hh) * 8 && held == -1; ++y) {
        for (int j = 0; j < settingCount; ++j) {
            const ClickTarget band = sliderPlace(j).band;
            if (y > (band.cy - band.hh) * 8 && y < (band.cy + band.hh) * 8) {
                itemY = y;
                held = j;
            }
        }
    }
    ASSERT_NE(held, -1);
    const int32_t GameSettings::*field = settingTable[held].field;
    const int32_t fallback = GameSettings{}.*field;
    send(SDL_MOUSEMOTION, 500, itemY);
    send(SDL_MOUSEBUTTONDOWN);
    ASSERT_EQ(shell.currentScreen, ScreenId::SettingsMenu);
    send(SDL_USEREVENT);
    send(SDL_USEREVENT);
    EXPECT_EQ(gameSettings.*field, fallback);
    send(SDL_MOUSEBUTTONUP);
    send(SDL_MOUSEBUTTONDOWN);
    send(SDL_USEREVENT);
    EXPECT_EQ(gameSettings.*field, sliderValueAt(held, 500, 1000));   // the middle of its range
    EXPECT_NE(gameSettings.*field, fallback);
    send(SDL_MOUSEMOTION, 100, itemY);
    send(SDL_USEREVENT);
    EXPECT_EQ(gameSettings.*field, settingTable[held].min);
    // Once released, the pointer passing over a band drags nothing.
    send(SDL_MOUSEBUTTONUP);
    send(SDL_MOUSEMOTION, 500, itemY);
    send(SDL_USEREVENT);
    EXPECT_EQ(gameSettings.*field, settingTable[held].min);
    shell.currentScreen = ScreenId::MainMenu;
    gameSettings = GameSettings{};
}
