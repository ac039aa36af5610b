#pragma once
// Fonts and centred white UTF-16 text; one rendered-text surface is kept between calls. Menu texts
// are rendered once per font and string and kept until the fonts close.
#include <cstddef>
#include <string>
#include <vector>
#include "render/imagePaint.hpp"
#include "ui/layout.hpp"

struct _TTF_Font;
struct SDL_Surface;

enum class FontSlot : int { Small = 0, Normal = 1, Highlight = 2, Title = 3 };

// Sees every drawText call (string, x %, y %, slot); tests use it to tell which font an item got.
using TextTrace = void (*)(const char16_t* s, int xPercent, int yPercent, FontSlot slot);

// How many menu texts are kept before all are rendered anew: a screen draws a few dozen at most,
// but the name entry's line changes with every key.
constexpr std::size_t renderedTextLimit = 64;
// Longer texts are rendered at every drawing; the help screen's lines are shorter.
constexpr std::size_t renderedTextUnits = 64;

// A menu text as its font rendered it, and as its blit leaves a screen that holds the frame's clear
// wherever it lands.
struct RenderedText {
    _TTF_Font* font = nullptr;
    char16_t s[renderedTextUnits + 1] = {};
    SDL_Surface* surface = nullptr;
    SDL_Surface* overClear = nullptr;   // surface blitted once onto the clear, in the screen's format
    unsigned clearPixel = 0;            // the clear overClear was blended on
    std::vector<InkSpan> inkRows;       // for each row of surface, the columns its blit may change
    int inkLeft = 0, inkRight = -1, inkTop = 0, inkBottom = -1;   // the box of them all; none if inkRight < inkLeft
};

struct TextState {
    _TTF_Font* fonts[4] = {nullptr, nullptr, nullptr, nullptr};
    SDL_Surface* textSurface = nullptr;   // the last rendered text (menu text or the score text)
    RenderedText rendered[renderedTextLimit];   // the menu texts drawn so far, owned here, not by textSurface
    std::size_t renderedCount = 0;
    TextTrace trace = nullptr;            // null in the game
    std::size_t drawsFromBlend = 0;       // kept texts drawn from their blend over the clear so far
    unsigned blendsMade = 0;              // overClear surfaces made so far
};
extern TextState text;

// Path of the font file of a slot.
const char* fontPath(FontSlot slot);
// Switches key translation on, starts the font engine and opens the four fonts, each of which must
// draw the title visibly; false names the first that failed (and leaves it closed).
bool initFonts(const char** failedPath);
// Closes the four fonts (the engine stays up) and frees the menu texts rendered with them.
void closeFonts();
// Lets go of the kept text surface, if any: frees it unless it is a kept menu text.
void freeTextSurface();
// Frees the kept menu texts (and lets go of the text surface, which may be one of them); a frame being
// recorded in bands, which may paint them, is painted first.
void freeRenderedTexts();
// Font of a slot; any value above Highlight selects Title. May be null when fonts are not open.
_TTF_Font* fontFor(FontSlot slot);
// Draws a zero-terminated string centred on (x %, y %) in the slot's font. While a frame of the screen
// is recorded in bands over its clear, a kept text that lands on nothing else but the clear is
// recorded too; any other text paints what is recorded so far first.
void drawText(const char16_t* s, int xPercent, int yPercent, FontSlot slot);
// Draws a menu item: Highlight when the pointer is inside its target (centre, half-sizes), else Normal.
void drawMenuItem(const char16_t* s, int xPercent, int yPercent, int halfWidth, int halfHeight);
// The same for an item's target.
inline void drawMenuItem(const char16_t* s, const ClickTarget& target)
{
    drawMenuItem(s, target.cx, target.cy, target.hw, target.hh);
}
// The units of a followed by those of b.
std::u16string concatWide(const char16_t* a, const char16_t* b);
