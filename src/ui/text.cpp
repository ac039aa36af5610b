#include "ui/text.hpp"
// placeholder: not built yet
TextState text;
const char* fontPath(FontSlot) { return ""; }
bool initFonts(const char**) { return true; }
void closeFonts() {}
void freeTextSurface() {}
_TTF_Font* fontFor(FontSlot) { return nullptr; }
void drawText(const char16_t*, int, int, FontSlot) {}
void drawMenuItem(const char16_t*, int, int, int, int) {}
std::u16string concatWide(const char16_t*, const char16_t*) { return {}; }
