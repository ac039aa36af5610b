/*
 * Checks that the stored score becomes a text surface of the right size and that it is drawn at
 * its fixed corner. The tests set scoreState.score, call renderScoreText and then look at
 * text.textSurface, or at the screen after drawScore.
 */
#include <gtest/gtest.h>
#include <SDL_ttf.h>
#include <cstring>
#include "app/shell.hpp"
#include "game/score.hpp"
#include "testSupport.hpp"
#include "ui/text.hpp"

namespace {

class ScoreText : public FontScreenTest {
protected:
    void TearDown() override
    {
        // The score is a global that outlives the fixture, so it goes back to zero for the next
        // test.
        scoreState.score = 0;
        FontScreenTest::TearDown();
    }
};

}  // namespace

TEST_F(ScoreText, RendersTheScoreInTheNormalFont)
{
    for (int score : {0, 7, 12345}) {
        SCOPED_TRACE(score);
        scoreState.score = score;
        renderScoreText();
        ASSERT_NE(text.textSurface, nullptr);
        const std::string expected = "Pontszámod: " + std::to_string(score);
        int w = 0, h = 0;
        TTF_SizeUTF8(fontFor(FontSlot::Normal), expected.c_str(), &w, &h);
        EXPECT_EQ(text.textSurface->w, w);
        EXPECT_EQ(text.textSurface->h, h);
    }
}

TEST_F(ScoreText, ReplacesMenuTextAndIsDrawnAtItsCorner)
{
    drawText(u"Játék folytatása", 50, 37, FontSlot::Highlight);
    scoreState.score = 10;
    renderScoreText();
    ASSERT_NE(text.textSurface, nullptr);
    // Blackens the screen after rendering, so the lit pixels counted below come from drawScore
    // alone.
    testing_support::fillSurface(surface_, 0, 0, 0);
    drawScore();
    // The text's top-left corner at pixel (50, 30): nothing lit left of or above it.
    int minX = 1 << 30, minY = 1 << 30, lit = 0;
    for (int y = 0; y < surface_->h; ++y)
        for (int x = 0; x < surface_->w; ++x)
            if (pixel(x, y) != 0) {
                ++lit;
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                EXPECT_LT(x, 50 + text.textSurface->w);
                EXPECT_LT(y, 30 + text.textSurface->h);
            }
    EXPECT_GT(lit, 50);
    EXPECT_GE(minX, 50);
    EXPECT_GE(minY, 30);
    EXPECT_LT(minX, 50 + 10);   // "P" starts at the corner
}

TEST_F(ScoreText, WithoutAFontNothingIsDrawn)
{
    _TTF_Font* saved[4];
    // Keeps the font pointers while the slots are nulled; they go back before the checks, so later
    // tests still find the loaded fonts.
    std::memcpy(saved, text.fonts, sizeof saved);
    for (auto& font : text.fonts) font = nullptr;
    renderScoreText();
    drawScore();
    std::memcpy(text.fonts, saved, sizeof saved);
    EXPECT_EQ(text.textSurface, nullptr);
    EXPECT_EQ(pixel(60, 40), 0u);
}
