#pragma once
// The main menu: title, six items and the drifting particles.

inline constexpr char16_t mainMenuItems[7][50] = {
    u"Indítás", u"Betöltés", u"Beállítások", u"Ranglista", u"Leírás", u"Kilépés", u"",
};

// Draws the main menu and advances its particles by ms.
void drawMainMenu(int ms);
