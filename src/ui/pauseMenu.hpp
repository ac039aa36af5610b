#pragma once
// The pause menu over the frozen scene.

inline constexpr char16_t pauseItems[6][100] = {
    u"Játék folytatása", u"Pálya elmentése", u"Mentés betöltése", u"Kilépés a főmenübe", u"", u"Elmentve",
};
inline constexpr char16_t saveFailedText[] = u"Mentés sikertelen";

struct PauseMenu {
    bool justSaved = false;    // item 1 reads "Elmentve"
    bool saveFailed = false;   // item 1 reads "Mentés sikertelen"
};
extern PauseMenu pauseMenu;

// Draws the dark box and the four items over the screen.
void drawPauseMenu(bool justSaved, bool saveFailed);
