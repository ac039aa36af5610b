#pragma once
// The program's shell: start-up, the event loop with its tick, the screen flow and teardown.
#include <SDL.h>

// The screen list and the event list (ui/screens.hpp): what uses their values includes them.
enum class ScreenId : int;
enum class ScreenEvent : int;

struct Shell {
    ScreenId currentScreen{};                      // MainMenu (0) at start; assigned only by the transition table
    Uint8* keyState = nullptr;                     // the platform's keyboard state array
    bool leftHeld = false;
    bool rightHeld = false;
    bool clickConsumed = false;                    // the held left press opened the settings screen
    SDL_Cursor* cursor = nullptr;
    bool clearThroughSdl = false;                  // clearScreen goes to SDL_FillRect, not the game's own fill
};
extern Shell shell;

// Whole program: start-up, event loop, teardown; returns the exit status.
int runGame();
// Opens the fullscreen display, hides the system pointer, opens the fonts; exits with 1 if no display.
SDL_Cursor* initVideo();
// Routes one event to the handlers of the current screen.
void routeEvent(const SDL_Event& event);
// Fills the whole screen (within its clip rectangle) with pixel, as SDL_FillRect would, by the
// faster way for the runtime: SDL's own fill when clearThroughSdl is set, else the game's.
void clearScreen(Uint32 pixel);
struct ScreenUnit;
// The record of screen.
const ScreenUnit& screenUnit(ScreenId screen);
// The screen the transition table leads to from screen on event; Count when it has no such row.
ScreenId nextScreen(ScreenId screen, ScreenEvent event);
// Moves to the screen the transition table gives for the current screen and event, doing what the
// row does on the way; an event the current screen has no row for changes nothing.
void followEvent(ScreenEvent event);
// One frame of the current screen (without clearing or presenting); follows what the screen reports.
void onTick(bool leftHeld, bool rightHeld, bool clickConsumed);
// A left press at the last motion position.
void onClick();
// The Escape key was pressed.
void onEscape();
// Any other key press; acts only while a name is typed.
void onKey(const SDL_Event& event);
// A stop signal arrived: ends the game as the current screen's stop row says, then the loop ends.
void onStopRequest();
// Releases everything the run allocated, in the documented order, and shuts the platform down.
void teardown();
