#include <gtest/gtest.h>
#include "world/settings.hpp"

#include <string>

// The one place where the settings are pinned to what the game is meant to have: the sliders, the
// defaults (a 2000 x 2000 world), the items of a save's header and the limits a load keeps to.
TEST(Settings, TableHoldsEverySettingOnce)
{
    struct Row {
        const char* name;
        const char16_t* label;
        int32_t min, max, defaultValue;
        int saveItem;
        int32_t loadMin, loadMax;
    };
    const Row rows[] = {
        {"worldWidth", u"Világ szélessége", 10, 3000, 2000, 1, 3, 3000},
        {"worldHeight", u"Világ magassága", 20, 3000, 2000, 2, 5, 3000},
        {"particleDensity", u"Részecskék száma", 0, 50, 3, 3, 0, 100},
        {"gravity", u"Gravitáció", 150, 800, 450, 4, 50, 2000},
        {"enemyInterval", u"Ellenségek közti idő", 2000, 20000, 6000, 5, 100, 3600000},
    };
    ASSERT_EQ(settingCount, static_cast<int>(std::size(rows)));
    GameSettings marked;
    for (int j = 0; j < settingCount; ++j) {
        const Setting& s = settingTable[j];
        const Row& r = rows[j];
        EXPECT_STREQ(s.name, r.name);
        EXPECT_EQ(std::u16string(s.label), std::u16string(r.label)) << r.name;
        EXPECT_EQ(s.min, r.min) << r.name;
        EXPECT_EQ(s.max, r.max) << r.name;
        EXPECT_EQ(settingDefault(s), r.defaultValue) << r.name;
        EXPECT_EQ(s.saveItem, r.saveItem) << r.name;
        EXPECT_EQ(s.loadMin, r.loadMin) << r.name;
        EXPECT_EQ(s.loadMax, r.loadMax) << r.name;
        EXPECT_EQ(&settingOf(s.field), &s) << r.name;
        marked.*s.field = -1 - j;   // every row edits a field of its own
    }
    EXPECT_EQ(marked.worldWidth, -1);
    EXPECT_EQ(marked.worldHeight, -2);
    EXPECT_EQ(marked.particleDensity, -3);
    EXPECT_EQ(marked.gravity, -4);
    EXPECT_EQ(marked.enemyInterval, -5);
}

TEST(Settings, GravityIsTheSettingOver1e7InSinglePrecision)
{
    EXPECT_EQ(gravityFromSetting(450), 4.50000007e-5f);
    // Dividing in double and narrowing once gives the same float, so exact equality can be asked
    // for.
    EXPECT_EQ(gravityFromSetting(450), static_cast<float>(450 / 1e7));
    EXPECT_EQ(gravityFromSetting(0), 0.0f);
    EXPECT_EQ(gravityFromSetting(1000), 1e-4f);
}
