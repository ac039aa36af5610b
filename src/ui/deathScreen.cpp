#include "ui/deathScreen.hpp"
// placeholder: not built yet
NameEntry nameEntry;
void clearName() {}
bool isNameChar(char16_t) { return false; }
void editName(uint16_t) {}
void drawDeathFade() {}
void drawNameEntry() {}
void finishNameEntry() {}
