#pragma once
// The program's shell: start-up, the event loop with its 20 ms tick, the screen flow and teardown.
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

// Whole program: start-up, event loop, teardown; returns the exit status.
int runGame();
// Opens the fullscreen display, hides the system pointer, opens the fonts; exits with 1 if no display.
SDL_Cursor* initVideo();
// Width and height of the mode to open: the first listed fullscreen mode, else the desktop size, else 1024x768.
void chooseVideoMode(int& width, int& height);
// Timer callback: posts one tick event and keeps the interval.
Uint32 onTimer(Uint32 interval, void* param);
// The platform's name of the key whose code equals a translated character; "" past the key table.
const char* keyNameForCharacter(unsigned code);
// Routes one event to the handlers of the current screen.
void routeEvent(const SDL_Event& event);
// One frame of the current screen (without clearing or presenting).
void onTick(bool leftHeld, bool rightHeld, bool clickConsumed);
// A left press at the last motion position; may set clickConsumed.
void onClick(bool& clickConsumed);
// The Escape key was pressed.
void onEscape();
// Any other key press; acts only while a name is typed.
void onKey(const SDL_Event& event);
// Menu camera, a world as large as the view and two particles per column.
void resetMenuBackdrop();
// Releases everything the run allocated, in the documented order, and shuts the platform down.
void teardown();
