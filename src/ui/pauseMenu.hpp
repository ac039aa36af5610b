#pragma once
// The pause menu over the frozen scene.
#include "ui/menu.hpp"

// Top to bottom; the drawing, the clicks and the shell's dispatch all read this table.
inline constexpr MenuItem pauseMenuItems[] = {
    {u"Játék folytatása", {50, 37, 15, 4}, ScreenEvent::ResumeChosen},
    {u"Pálya elmentése", {50, 46, 15, 4}, ScreenEvent::SaveChosen},
    {u"Mentés betöltése", {50, 55, 15, 4}, ScreenEvent::LoadChosen},
    {u"Kilépés a főmenübe", {50, 64, 15, 4}, ScreenEvent::MainMenuChosen},
};
// What the save item reads once the save is done, or failed.
inline constexpr char16_t savedText[] = u"Elmentve";
inline constexpr char16_t saveFailedText[] = u"Mentés sikertelen";

struct PauseMenu {
    bool justSaved = false;    // the save item reads "Elmentve"
    bool saveFailed = false;   // the save item reads "Mentés sikertelen"
};
extern PauseMenu pauseMenu;

// Draws the dark box and the items over the screen.
void drawPauseMenu(bool justSaved, bool saveFailed);
// Forgets the last save's outcome: the save item reads as offered again.
void clearSaveNote();
// Notes a save's outcome for the save item.
void noteSave(bool ok);

struct ScreenUnit;
// The pause menu as a screen, over the frozen scene.
extern const ScreenUnit pauseMenuUnit;
