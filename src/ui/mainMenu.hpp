#pragma once
// The main menu: title, six items and the drifting particles.
#include "ui/layout.hpp"

inline constexpr char16_t mainMenuItems[7][50] = {
    u"Indítás", u"Betöltés", u"Beállítások", u"Ranglista", u"Leírás", u"Kilépés", u"",
};
// Where each item is drawn and clicked, in the order of the texts.
inline constexpr ClickTarget mainMenuTargets[6] = {
    {50, 42, 15, 4}, {50, 51, 15, 4}, {50, 60, 15, 4}, {50, 69, 15, 4}, {50, 78, 15, 4}, {50, 87, 15, 4},
};

// Draws the main menu and advances its particles by ms.
void drawMainMenu(int ms);
