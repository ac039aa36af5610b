/*
 * Checks that a draw from 0 to 40 picks a hue and yields three shades in which only the green
 * varies, first against full tables and then through std::rand. The random tests seed the
 * generator, record its values, reseed and expect the palettes to follow the same sequence. Column
 * palettes sit in a shared table sized from the world, so setWorldSize has to run before
 * allocateColumnPalettes.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include "world/grid.hpp"
#include "world/palette.hpp"

namespace {

// Green of hue 10, 11, ... 50 degrees for each shade.
const int lightGreens[41] = {132, 134, 136, 138, 140, 142, 144, 146, 148, 150, 153, 155, 157, 159,
                             161, 163, 165, 167, 169, 171, 173, 175, 177, 179, 181, 183, 185, 187,
                             189, 191, 193, 195, 197, 199, 201, 204, 206, 208, 210, 212, 214};
const int mediumGreens[41] = {102, 104, 107, 109, 112, 114, 117, 119, 122, 124, 127, 130, 132, 135,
                              137, 140, 142, 145, 147, 150, 153, 155, 158, 160, 163, 165, 168, 170,
                              173, 175, 178, 181, 183, 186, 188, 191, 193, 196, 198, 201, 204};
// The darker the shade, the wider its green range: 122 steps here, against 102 for medium and 82
// for light.
const int darkGreens[41] = {71,  74,  77,  80,  83,  86,  89,  92,  95,  98,  101, 105, 108, 111,
                            114, 117, 120, 123, 126, 129, 132, 135, 138, 141, 144, 147, 150, 154,
                            157, 160, 163, 166, 169, 172, 175, 178, 181, 184, 187, 190, 193};

}  // namespace

TEST(Palette, EveryHueHasItsGreenAndFixedRedBlue)
{
    // The draw is also the table index, with hue = 10 + draw, so 40 is the last valid entry.
    for (int draw = 0; draw <= 40; ++draw) {
        SCOPED_TRACE(draw);
        const ColumnPalette palette = paletteForHueDraw(draw);
        // The cast is required because braces reject narrowing a non-constant int to uint8_t.
        EXPECT_EQ(palette.light, (Rgba{234, uint8_t(lightGreens[draw]), 112, 255}));
        EXPECT_EQ(palette.medium, (Rgba{229, uint8_t(mediumGreens[draw]), 76, 255}));
        EXPECT_EQ(palette.dark, (Rgba{224, uint8_t(darkGreens[draw]), 40, 255}));
    }
}

TEST(Palette, ExamplePalettes)
{
    EXPECT_EQ(paletteForHueDraw(0), (ColumnPalette{{234, 132, 112, 255}, {229, 102, 76, 255}, {224, 71, 40, 255}}));
    EXPECT_EQ(paletteForHueDraw(40), (ColumnPalette{{234, 214, 112, 255}, {229, 204, 76, 255}, {224, 193, 40, 255}}));
    // Truncation, not rounding: 20 degrees gives a dark green of 101.
    EXPECT_EQ(paletteForHueDraw(10).dark.g, 101);
}

TEST(Palette, MakeColumnPaletteTakesOneDrawModulo41)
{
    std::srand(1234);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(1234);
    // Call order matters: a palette using more than one draw would make the second comparison use
    // the wrong value.
    EXPECT_EQ(makeColumnPalette(), paletteForHueDraw(first % 41));
    EXPECT_EQ(makeColumnPalette(), paletteForHueDraw(second % 41));
}

TEST(Palette, AllocateDrawsOnePalettePerColumnInOrder)
{
    setWorldSize(5, 3);
    std::srand(77);
    int draws[5];
    for (int& d : draws) d = std::rand() % 41;
    // The sixth value; meeting it again after allocation shows that five columns took exactly five
    // draws.
    const int next = std::rand();
    std::srand(77);
    allocateColumnPalettes();
    ASSERT_EQ(palettes.columnPalettes.size(), 5u);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(palettes.columnPalettes[x], paletteForHueDraw(draws[x])) << x;
    EXPECT_EQ(std::rand(), next);

    // Allocating again without freeing must replace the table, leaving 2 entries rather than 5 or
    // 7.
    setWorldSize(2, 3);
    allocateColumnPalettes();
    EXPECT_EQ(palettes.columnPalettes.size(), 2u);
    freeColumnPalettes();
    EXPECT_TRUE(palettes.columnPalettes.empty());
    // Freeing an already empty table has to be allowed.
    freeColumnPalettes();
    // The world size is global, so it is reset for the tests that follow.
    setWorldSize(0, 0);
}
