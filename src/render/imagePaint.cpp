#include "render/imagePaint.hpp"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include "base/display.hpp"
#include "render/frameBands.hpp"

namespace {

// A text's spans are kept among a frame's words as they are.
static_assert(sizeof(InkSpan) == 2 * sizeof(int32_t));

// Blits p.image at (p.xs[0], p.ys[0]) within rows [firstRow, lastRow]: the clip rectangle is cut to
// them for the blit, whose every pixel is made from the image's pixel and the surface's alone.
void blitRows(SDL_Surface* surface, const BandPaint& p, int firstRow, int lastRow)
{
    const SDL_Rect whole = surface->clip_rect;
    const int top = std::max<int>(firstRow, whole.y), bottom = std::min<int>(lastRow, whole.y + whole.h - 1);
    if (top > bottom) return;
    // The runtime's blit goes to a surface that holds the rows as memory of its own.
    int offset = 0;
    SDL_Surface* rows = rowsSurface(surface, offset);
    if (rows == nullptr) return;
    const SDL_Rect kept = rows->clip_rect;
    SDL_Rect clip = {whole.x, static_cast<Sint16>(top - offset), whole.w, static_cast<Uint16>(bottom - top + 1)};
    SDL_SetClipRect(rows, &clip);
    SDL_Rect at = {p.xs[0], static_cast<Sint16>(p.ys[0] - offset), 0, 0};
    SDL_UpperBlit(p.image, nullptr, rows, &at);
    SDL_SetClipRect(rows, &kept);
}

// Copies, of the blend blended at (x, y), the pixels of spans (one a row) in rows [top, bottom] of
// surface, within its clip rectangle.
void copySpans(SDL_Surface* surface, const SDL_Surface* blended, const InkSpan* spans, int x, int y, int top,
               int bottom)
{
    const SDL_Rect& clip = surface->clip_rect;
    const int left = std::max<int>(x, clip.x);
    const int right = std::min<int>(x + blended->w, clip.x + clip.w);
    top = std::max({top, y, int{clip.y}});
    bottom = std::min({bottom, y + blended->h - 1, clip.y + clip.h - 1});
    Uint8* const pixels = static_cast<Uint8*>(surface->pixels);
    for (int row = top; row <= bottom; ++row) {
        const InkSpan& span = spans[row - y];
        const int first = std::max(left, x + span.first), end = std::min(right, x + span.end);
        if (first >= end) continue;
        std::memcpy(pixels + row * surface->pitch + first * 4,
                    static_cast<const Uint8*>(blended->pixels) + (row - y) * blended->pitch + (first - x) * 4,
                    static_cast<std::size_t>(end - first) * 4);
    }
}

// Paints rows [firstRow, lastRow] of a text recorded over the clear: its blend p.image at
// (p.xs[0], p.ys[0]), its spans kept in the frame's words from p.data on.
void copyRows(SDL_Surface* surface, const BandPaint& p, int firstRow, int lastRow)
{
    const auto* spans = reinterpret_cast<const InkSpan*>(paintWords(p.data));
    copySpans(surface, p.image, spans, p.xs[0], p.ys[0], firstRow, lastRow);
}

// Whether the SDL 1.2 underneath is sdl12-compat, which blits through SDL 2: its versions start at
// 1.2.50, classic SDL ended at 1.2.15.
bool blitsThroughSdl2()
{
    static const bool compat = SDL_Linked_Version()->patch >= 50;
    return compat;
}

// Whether the count pixels from row on all hold clear.
bool holdsOnly(const Uint32* row, int count, Uint32 clear)
{
    Uint32 differ = 0;
    for (int x = 0; x < count; ++x) differ |= row[x] ^ clear;
    return differ == 0;
}

// Whether every pixel of screen that text at (x, y) may change holds its clear now.
bool onClearNow(const SDL_Surface* screen, const ClearImage& text, int x, int y)
{
    const SDL_Rect& clip = screen->clip_rect;
    const int left = std::max<int>(x, clip.x);
    const int top = std::max<int>(y, clip.y);
    const int right = std::min<int>(x + text.image->w, clip.x + clip.w);
    const int bottom = std::min<int>(y + text.image->h, clip.y + clip.h);
    const Uint8* const pixels = static_cast<const Uint8*>(screen->pixels);
    for (int row = top; row < bottom; ++row) {
        const InkSpan& span = text.inkRows[row - y];
        const int first = std::max(left, x + span.first), end = std::min(right, x + span.end);
        if (first >= end) continue;
        if (!holdsOnly(reinterpret_cast<const Uint32*>(pixels + row * screen->pitch) + first, end - first,
                       text.clearPixel)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void drawImage(SDL_Surface* image, int x, int y)
{
    SDL_Surface* screen = display.screen;
    if (screen == nullptr || image == nullptr) return;
    BandPaint p{};
    p.painter = blitRows;
    p.image = image;
    p.xs[0] = static_cast<int16_t>(x);
    p.ys[0] = static_cast<int16_t>(y);
    // Onto a screen with an alpha channel sdl12-compat's blit in a band's rows was seen to leave other
    // alphas than its blit of the whole (classic SDL's leaves the same); the game's screens have none.
    if (screen->format->Amask != 0 && blitsThroughSdl2()) paintWholeFrame(screen);
    paintOwn(screen, p, x, x + image->w - 1, y, y + image->h - 1);
}

bool drawClearImage(const ClearImage& text, int x, int y)
{
    SDL_Surface* screen = display.screen;
    if (screen == nullptr || text.image == nullptr) return false;
    const bool blended = text.overClear != nullptr && text.inkRows != nullptr && screen->format->BytesPerPixel == 4 &&
                         !SDL_MUSTLOCK(screen) && screen->pixels != nullptr;
    if (blended && recordsPaints(screen)) {
        // Recorded: where nothing recorded since the frame's clear reaches the text's ink, the text
        // lands on that clear alone when its band is painted.
        const int left = x + text.inkLeft, right = x + text.inkRight, top = y + text.inkTop, bottom = y + text.inkBottom;
        if (recordedClearAlone(screen, text.clearPixel, left, right, top, bottom)) {
            if (left > right) return true;
            BandPaint p{};
            p.painter = copyRows;
            p.image = text.overClear;
            p.xs[0] = static_cast<int16_t>(x);
            p.ys[0] = static_cast<int16_t>(y);
            p.data = keepPaintWords(reinterpret_cast<const int32_t*>(text.inkRows), 2 * static_cast<std::size_t>(text.image->h));
            paintOwn(screen, p, left, right, top, bottom);
            return true;
        }
    } else if (blended && onClearNow(screen, text, x, y)) {
        copySpans(screen, text.overClear, text.inkRows, x, y, y, y + text.image->h - 1);
        notePaint(screen, x, x + text.image->w - 1, y, y + text.image->h - 1);
        return true;
    }
    drawImage(text.image, x, y);
    return false;
}
