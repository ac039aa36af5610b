#pragma once
// The shell's state: the current screen, the display surface and the input every screen reads.
#include <SDL.h>

enum class ScreenId : int {
    MainMenu = 0,
    SettingsMenu = 1,
    HelpScreen = 2,
    PauseMenu = 3,
    Playing = 4,
    NameEntry = 5,
    DeathFade = 6,
    LeaderboardScreen = 7,
    LoadMenu = 8,
    Quit = 9,
    NewGame = 10,
    StartLoaded = 11,
};

struct Shell {
    ScreenId currentScreen = ScreenId::MainMenu;
    SDL_Surface* screen = nullptr;   // everything is drawn here; its size is the base of all percent positions
    Uint8* keyState = nullptr;       // the platform's keyboard state array
    Uint16 mouseX = 0;               // pointer position, written only by motion events
    Uint16 mouseY = 0;
    bool leftHeld = false;
    bool rightHeld = false;
    bool clickConsumed = false;      // the held left press opened the settings screen
    Uint32 backgroundColour = 0;
    SDL_TimerID timer = nullptr;
    SDL_Cursor* cursor = nullptr;
};
extern Shell shell;
