#include "ui/text.hpp"
#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "base/display.hpp"
#include "base/regularFile.hpp"
#include "ui/layout.hpp"

TextState text;

namespace {

constexpr const char* thinFont = "resources/Roboto-Thin.ttf";
constexpr const char* lightFont = "resources/Roboto-Light.ttf";
constexpr int pointSizes[4] = {40, 48, 53, 120};

int slotIndex(FontSlot slot)
{
    const int value = static_cast<int>(slot);
    return (value >= 0 && value <= 2) ? value : 3;
}

std::size_t wideLength(const char16_t* s)
{
    std::size_t n = 0;
    if (s != nullptr) {
        while (s[n] != 0) ++n;
    }
    return n;
}

// Whether font draws the title with at least one visible pixel. A file cut short still opens, its
// outlines missing: its text then comes out as a surface of the right size that is wholly clear.
bool rendersText(_TTF_Font* font)
{
    const SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* probe = TTF_RenderUNICODE_Blended(font, reinterpret_cast<const Uint16*>(u"Tarkonya"), white);
    if (probe == nullptr) return false;
    bool visible = false;
    if (probe->format->BytesPerPixel == 4 && probe->format->Amask != 0 && SDL_LockSurface(probe) == 0) {
        for (int y = 0; y < probe->h && !visible; ++y) {
            const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(probe->pixels) + y * probe->pitch);
            for (int x = 0; x < probe->w && !visible; ++x) visible = (row[x] & probe->format->Amask) != 0;
        }
        SDL_UnlockSurface(probe);
    }
    SDL_FreeSurface(probe);
    return visible;
}

// The kept entry of surface, or null for a text rendered for one drawing.
RenderedText* keptEntry(const SDL_Surface* surface)
{
    for (std::size_t i = 0; i < text.renderedCount; ++i) {
        if (text.rendered[i].surface == surface) return &text.rendered[i];
    }
    return nullptr;
}

// The kept surface of s in font, rendered now if it is not kept yet (a text too long to keep is
// rendered anew, for the caller to free); null if the font renders nothing.
SDL_Surface* renderedText(TTF_Font* font, const char16_t* s)
{
    const std::size_t length = wideLength(s);
    const bool keep = length <= renderedTextUnits;
    for (std::size_t i = 0; keep && i < text.renderedCount; ++i) {
        const RenderedText& r = text.rendered[i];
        if (r.font == font && std::char_traits<char16_t>::compare(r.s, s, length + 1) == 0) return r.surface;
    }
    const SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* surface = TTF_RenderUNICODE_Blended(font, reinterpret_cast<const Uint16*>(s), white);
    if (surface == nullptr || !keep) return surface;
    if (text.renderedCount == renderedTextLimit) freeRenderedTexts();
    RenderedText& r = text.rendered[text.renderedCount++];
    r.font = font;
    std::char_traits<char16_t>::copy(r.s, s, length + 1);
    r.surface = surface;
    return surface;
}

bool sameFormat(const SDL_PixelFormat* a, const SDL_PixelFormat* b)
{
    return a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->Amask == b->Amask;
}

SDL_Surface* screenLike(const SDL_Surface* screen, int w, int h, Uint32 fill)
{
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (s != nullptr && (SDL_FillRect(s, nullptr, fill) != 0 || SDL_MUSTLOCK(s) || !sameFormat(s->format, f))) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    return s;
}

// r's text blitted by the runtime's own blit onto its size of the clear, in screen's format, with the
// columns of each row that the blit may change; kept until the screen's format or the clear changes.
// Null where it cannot be made.
SDL_Surface* blendedOverClear(RenderedText& r, const SDL_Surface* screen, Uint32 clear)
{
    if (r.overClear != nullptr && r.clearPixel == clear && sameFormat(r.overClear->format, screen->format)) {
        return r.overClear;
    }
    if (r.overClear != nullptr) SDL_FreeSurface(r.overClear);
    r.overClear = nullptr;
    r.inkRows.clear();
    // The blend over the clear and over its opposite in every colour channel: a pixel the blit leaves
    // alone on both is one its text's pixel does not show on, whatever lies beneath.
    const SDL_PixelFormat* f = screen->format;
    const Uint32 opposite = clear ^ (f->Rmask | f->Gmask | f->Bmask);
    SDL_Surface* over[2] = {screenLike(screen, r.surface->w, r.surface->h, clear),
                            screenLike(screen, r.surface->w, r.surface->h, opposite)};
    bool made = over[0] != nullptr && over[1] != nullptr;
    for (SDL_Surface* s : over) {
        SDL_Rect at = {0, 0, 0, 0};
        made = made && SDL_UpperBlit(r.surface, nullptr, s, &at) == 0;
    }
    if (made) {
        r.inkRows.resize(static_cast<std::size_t>(r.surface->h));
        r.inkLeft = r.surface->w, r.inkRight = -1, r.inkTop = r.surface->h, r.inkBottom = -1;
        for (int y = 0; y < r.surface->h; ++y) {
            const Uint32* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(over[0]->pixels) + y * over[0]->pitch);
            const Uint32* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(over[1]->pixels) + y * over[1]->pitch);
            InkSpan& span = r.inkRows[static_cast<std::size_t>(y)];
            span = InkSpan{r.surface->w, 0};
            for (int x = 0; x < r.surface->w; ++x) {
                if (a[x] != clear || b[x] != opposite) {
                    span.first = std::min(span.first, x);
                    span.end = x + 1;
                }
            }
            if (span.first < span.end) {
                r.inkLeft = std::min(r.inkLeft, span.first), r.inkRight = std::max(r.inkRight, span.end - 1);
                r.inkTop = std::min(r.inkTop, y), r.inkBottom = y;
            }
        }
        r.overClear = over[0];
        r.clearPixel = clear;
        ++text.blendsMade;
        over[0] = nullptr;
    }
    for (SDL_Surface* s : over) {
        if (s != nullptr) SDL_FreeSurface(s);
    }
    return r.overClear;
}

// Opens a font file as TTF_OpenFont would, but a FIFO, a device or a directory in its place is
// refused at once instead of holding start-up in open() for ever.
TTF_Font* openFont(const char* path, int pointSize)
{
    std::FILE* file = openRegularFile(path);
    if (file == nullptr) return nullptr;
    SDL_RWops* source = SDL_RWFromFP(file, 1);
    if (source == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    return TTF_OpenFontRW(source, 1, pointSize);   // the font closes its source, and so the file
}

}  // namespace

const char* fontPath(FontSlot slot)
{
    return slotIndex(slot) == 2 ? lightFont : thinFont;
}

bool initFonts(const char** failedPath)
{
    SDL_EnableUNICODE(1);
    if (TTF_WasInit() == 0) TTF_Init();
    bool allOpen = true;
    for (int i = 0; i < 4; ++i) {
        const FontSlot slot = static_cast<FontSlot>(i);
        if (text.fonts[i] == nullptr) {
            text.fonts[i] = openFont(fontPath(slot), pointSizes[i]);
            if (text.fonts[i] != nullptr && !rendersText(text.fonts[i])) {
                TTF_CloseFont(text.fonts[i]);
                text.fonts[i] = nullptr;
            }
        }
        if (text.fonts[i] == nullptr && allOpen) {
            allOpen = false;
            if (failedPath != nullptr) *failedPath = fontPath(slot);
        }
    }
    return allOpen;
}

void closeFonts()
{
    freeRenderedTexts();
    for (auto& font : text.fonts) {
        if (font != nullptr) TTF_CloseFont(font);
        font = nullptr;
    }
}

void freeTextSurface()
{
    if (text.textSurface != nullptr && keptEntry(text.textSurface) == nullptr) SDL_FreeSurface(text.textSurface);
    text.textSurface = nullptr;
}

void freeRenderedTexts()
{
    freeTextSurface();
    for (std::size_t i = 0; i < text.renderedCount; ++i) {
        SDL_FreeSurface(text.rendered[i].surface);
        if (text.rendered[i].overClear != nullptr) SDL_FreeSurface(text.rendered[i].overClear);
        text.rendered[i] = RenderedText{};
    }
    text.renderedCount = 0;
}

_TTF_Font* fontFor(FontSlot slot)
{
    return text.fonts[slotIndex(slot)];
}

void drawText(const char16_t* s, int xPercent, int yPercent, FontSlot slot)
{
    if (text.trace != nullptr) text.trace(s, xPercent, yPercent, slot);
    TTF_Font* font = fontFor(slot);
    freeTextSurface();
    // Without a font (or a string) there is nothing to render; the old text is gone either way.
    if (font == nullptr || s == nullptr || s[0] == 0) return;
    text.textSurface = renderedText(font, s);
    if (text.textSurface == nullptr || display.screen == nullptr) return;
    const int px = percentToPixels(xPercent, true);
    const int py = percentToPixels(yPercent, false);
    SDL_Rect destination;
    destination.x = static_cast<Sint16>(px - text.textSurface->w / 2);
    destination.y = static_cast<Sint16>(py - text.textSurface->h / 2);
    destination.w = 0;
    destination.h = 0;
    RenderedText* kept = keptEntry(text.textSurface);
    if (kept == nullptr) {
        drawImage(text.textSurface, destination.x, destination.y);
        return;
    }
    ClearImage image;
    image.image = kept->surface;
    image.clearPixel = display.backgroundColour;
    SDL_Surface* screen = display.screen;
    if (screen->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(screen) && screen->pixels != nullptr) {
        image.overClear = blendedOverClear(*kept, screen, display.backgroundColour);
    }
    if (image.overClear != nullptr) {
        image.inkRows = kept->inkRows.data();
        image.inkLeft = kept->inkLeft, image.inkRight = kept->inkRight;
        image.inkTop = kept->inkTop, image.inkBottom = kept->inkBottom;
    }
    if (drawClearImage(image, destination.x, destination.y)) ++text.drawsFromBlend;
}

void drawMenuItem(const char16_t* s, int xPercent, int yPercent, int halfWidth, int halfHeight)
{
    const bool under = hitTest(xPercent, yPercent, halfWidth, halfHeight);
    drawText(s, xPercent, yPercent, under ? FontSlot::Highlight : FontSlot::Normal);
}

std::u16string concatWide(const char16_t* a, const char16_t* b)
{
    std::u16string joined;
    joined.reserve(wideLength(a) + wideLength(b) + 1);
    if (a != nullptr) joined.append(a, wideLength(a));
    if (b != nullptr) joined.append(b, wideLength(b));
    return joined;
}
