#pragma once
// The pause menu over the frozen scene.
#include "ui/layout.hpp"

inline constexpr char16_t pauseItems[6][100] = {
    u"Játék folytatása", u"Pálya elmentése", u"Mentés betöltése", u"Kilépés a főmenübe", u"", u"Elmentve",
};
inline constexpr char16_t saveFailedText[] = u"Mentés sikertelen";
// Where the four items are drawn and clicked: resume, save, load, main menu.
inline constexpr ClickTarget pauseMenuTargets[4] = {{50, 37, 15, 4}, {50, 46, 15, 4}, {50, 55, 15, 4}, {50, 64, 15, 4}};

struct PauseMenu {
    bool justSaved = false;    // item 1 reads "Elmentve"
    bool saveFailed = false;   // item 1 reads "Mentés sikertelen"
};
extern PauseMenu pauseMenu;

// Draws the dark box and the four items over the screen.
void drawPauseMenu(bool justSaved, bool saveFailed);
