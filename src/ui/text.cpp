#include "ui/text.hpp"
#include <SDL.h>
#include <SDL_ttf.h>
#include "base/display.hpp"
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

bool isRenderedText(const SDL_Surface* surface)
{
    for (std::size_t i = 0; i < text.renderedCount; ++i) {
        if (text.rendered[i].surface == surface) return true;
    }
    return false;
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
            text.fonts[i] = TTF_OpenFont(fontPath(slot), pointSizes[i]);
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
    if (text.textSurface != nullptr && !isRenderedText(text.textSurface)) SDL_FreeSurface(text.textSurface);
    text.textSurface = nullptr;
}

void freeRenderedTexts()
{
    freeTextSurface();
    for (std::size_t i = 0; i < text.renderedCount; ++i) {
        SDL_FreeSurface(text.rendered[i].surface);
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
    SDL_UpperBlit(text.textSurface, nullptr, display.screen, &destination);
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
