/*
 * Keeps the score's text as a rendered surface that drawing merely paints; code writing
 * scoreState.score directly must call renderScoreText, or the old number stays.
 */
#include "game/score.hpp"
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>
#include "base/display.hpp"
#include "render/imagePaint.hpp"
#include "ui/text.hpp"

ScoreState scoreState;

void setScore(int32_t points)
{
    scoreState.score = points;
    renderScoreText();
}

void renderScoreText()
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Pontszámod: %d", static_cast<int>(scoreState.score));
    // Freed before the pointer is overwritten below, or the old surface would leak.
    freeTextSurface();
    TTF_Font* font = fontFor(FontSlot::Normal);
    if (font == nullptr) return;
    const SDL_Color white = {255, 255, 255, 0};
    text.textSurface = TTF_RenderUTF8_Blended(font, buffer, white);
}

void drawScore()
{
    if (text.textSurface == nullptr) return;
    drawImage(text.textSurface, 50, 30);
}
