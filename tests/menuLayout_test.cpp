// The one place where the menus' items and the sliders are pinned to where the game means them to
// lie; every other test takes their places from the tables the screens draw and click by.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "ui/helpScreen.hpp"
#include "ui/mainMenu.hpp"
#include "ui/pauseMenu.hpp"
#include "ui/settingsScreen.hpp"
#include "world/settings.hpp"

namespace {

struct Place {
    const char16_t* text;
    int cx, cy, hw, hh;
};

void expectTargets(std::span<const MenuItem> items, std::span<const Place> places, const char* menu)
{
    ASSERT_EQ(items.size(), places.size()) << menu;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const ClickTarget& t = items[k].target;
        const Place& p = places[k];
        EXPECT_EQ(std::u16string(items[k].text), std::u16string(p.text)) << menu << " " << k;
        EXPECT_EQ(t.cx, p.cx) << menu << " " << k;
        EXPECT_EQ(t.cy, p.cy) << menu << " " << k;
        EXPECT_EQ(t.hw, p.hw) << menu << " " << k;
        EXPECT_EQ(t.hh, p.hh) << menu << " " << k;
    }
}

}  // namespace

TEST(MenuLayout, ItemsAndSlidersLieWhereTheGameMeansThem)
{
    // Items 9 % apart, each 30 % wide and 8 % high.
    const Place mainMenu[] = {{u"Indítás", 50, 42, 15, 4},     {u"Betöltés", 50, 51, 15, 4},
                              {u"Beállítások", 50, 60, 15, 4}, {u"Ranglista", 50, 69, 15, 4},
                              {u"Leírás", 50, 78, 15, 4},      {u"Kilépés", 50, 87, 15, 4}};
    const Place pause[] = {{u"Játék folytatása", 50, 37, 15, 4}, {u"Pálya elmentése", 50, 46, 15, 4},
                           {u"Mentés betöltése", 50, 55, 15, 4}, {u"Kilépés a főmenübe", 50, 64, 15, 4}};
    const Place back[] = {{u"Visszalépés", 50, 87, 15, 4}};
    expectTargets(mainMenuItems, mainMenu, "main");
    expectTargets(pauseMenuItems, pause, "pause");
    expectTargets({&backButton, 1}, back, "back");

    // Slider lines 13 % apart from 25 %; each label 3.9 % above its line, truncated; the drag bands
    // the whole width and 6 % either side of the line.
    struct Row {
        int labelY, lineY;
    };
    const Row rows[] = {{21, 25}, {34, 38}, {47, 51}, {60, 64}, {73, 77}};
    ASSERT_EQ(settingCount, static_cast<int>(std::size(rows)));
    for (int j = 0; j < settingCount; ++j) {
        const SliderPlace place = sliderPlace(j);
        EXPECT_EQ(place.labelY, rows[j].labelY) << j;
        EXPECT_EQ(place.lineY, rows[j].lineY) << j;
        EXPECT_EQ(place.band.cx, 50) << j;
        EXPECT_EQ(place.band.cy, rows[j].lineY) << j;
        EXPECT_EQ(place.band.hw, 50) << j;
        EXPECT_EQ(place.band.hh, 6) << j;
    }
}
