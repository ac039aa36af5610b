/*
 * Keeps the score's text as a rendered surface, rebuilt when the score is set, so that drawing it
 * takes a blit and no text rendering.
 */
#include "game/score.hpp"
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>
#include "base/display.hpp"
#include "render/frameBands.hpp"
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
    freeTextSurface();
    TTF_Font* font = fontFor(FontSlot::Normal);
    if (font == nullptr) return;
    const SDL_Color white = {255, 255, 255, 0};
    text.textSurface = TTF_RenderUTF8_Blended(font, buffer, white);
}

void drawScore()
{
    if (text.textSurface == nullptr || display.screen == nullptr) return;
    SDL_Rect destination = {50, 30, 0, 0};
    // The blit writes the clipped rectangle back into destination, so the noted bounds match the
    // pixels painted: 200 by 40 unclipped gives columns 50 to 249.
    if (SDL_UpperBlit(text.textSurface, nullptr, display.screen, &destination) == 0) {
        notePaint(display.screen, destination.x, destination.x + destination.w - 1, destination.y,
                  destination.y + destination.h - 1);
    }
}
