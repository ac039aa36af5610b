#pragma once
// The help screen: eight lines of instructions and the back button.
#include "ui/menu.hpp"

inline constexpr char16_t helpLines[9][150] = {
    u"Ebben a játékban pontokat szerezni és költeni",
    u"is tudsz. Minden megtalált kék kockáért jár egy pont.",
    u"Mozogni a WAD billentyűk, szóköz, vagy a nyilak",
    u"segítségével tudsz. A bal egérgombbal egy pontért",
    u"cserébe lőhetsz. A jobb egérgombbal lelassíthatod",
    u"az időt, természetesen ez sincs ingyen. A repülő piros",
    u"kockák az ellenségek, ha hozzád érnek a játéknak vége.",
    u"A játékot az ESC megnyomásával szüneteltetheted.",
    u"",
};

// The back button of the settings, help, leaderboard and load screens.
inline constexpr MenuItem backButton{u"Visszalépés", {50, 87, 15, 4}, ScreenEvent::BackChosen};

// Draws "Visszalépés" at its target, highlighted under the pointer.
void drawBackButton();
// BackChosen when the pointer is over the back button, else None.
ScreenEvent backButtonClicked();
// Draws the help screen with its particles.
void drawHelp();

struct ScreenUnit;
// The help screen as a screen.
extern const ScreenUnit helpUnit;
