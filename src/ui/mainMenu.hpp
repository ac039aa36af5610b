#pragma once
// The main menu: title, its items and the drifting particles.
#include "ui/menu.hpp"

// Top to bottom; the drawing, the clicks and the shell's dispatch all read this table.
inline constexpr MenuItem mainMenuItems[] = {
    {u"Indítás", {50, 42, 15, 4}, ScreenEvent::NewGameChosen},
    {u"Betöltés", {50, 51, 15, 4}, ScreenEvent::LoadChosen},
    {u"Beállítások", {50, 60, 15, 4}, ScreenEvent::SettingsChosen},
    {u"Ranglista", {50, 69, 15, 4}, ScreenEvent::LeaderboardChosen},
    {u"Leírás", {50, 78, 15, 4}, ScreenEvent::HelpChosen},
    {u"Kilépés", {50, 87, 15, 4}, ScreenEvent::QuitChosen},
};

// Draws the main menu with its particles.
void drawMainMenu();

struct ScreenUnit;
// The main menu as a screen.
extern const ScreenUnit mainMenuUnit;
