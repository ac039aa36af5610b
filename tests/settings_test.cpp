/*
 * Pins the default settings and the conversion of the gravity setting to a float.
 */
#include <gtest/gtest.h>
#include "world/settings.hpp"

TEST(Settings, DefaultsDescribeA2000By2000World)
{
    const GameSettings defaults;
    EXPECT_EQ(defaults.worldWidth, 2000);
    EXPECT_EQ(defaults.worldHeight, 2000);
    EXPECT_EQ(defaults.particleDensity, 3);
    EXPECT_EQ(defaults.gravity, 450);
    EXPECT_EQ(defaults.enemyInterval, 6000);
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
