#include <gtest/gtest.h>
#include <SDL_ttf.h>
#include "game/score.hpp"
#include "testSupport.hpp"
#include "ui/text.hpp"

// The text must be rendered after the new score is stored, so its width is that of the new number.
TEST(Score, SetScoreStoresThenRendersTheNewText)
{
    ASSERT_TRUE(testing_support::openFontsOnce());
    scoreState.score = 7;
    freeTextSurface();

    setScore(1234);

    EXPECT_EQ(scoreState.score, 1234);
    ASSERT_NE(text.textSurface, nullptr);
    int width = 0, height = 0;
    TTF_SizeUTF8(fontFor(FontSlot::Normal), "Pontszámod: 1234", &width, &height);
    EXPECT_EQ(text.textSurface->w, width);
    freeTextSurface();
}
