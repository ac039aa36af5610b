#pragma once
// The program's shell: start-up, the event loop with its 20 ms tick, the screen flow and teardown.
#include <SDL.h>
#include "app/shellState.hpp"

// Whole program: start-up, event loop, teardown; returns the exit status.
int runGame();
// Opens the fullscreen display, hides the system pointer, opens the fonts; exits with 1 if no display.
SDL_Cursor* initVideo();
// Width and height of the mode to open: the first listed fullscreen mode, else the desktop size, else 1024x768.
void chooseVideoMode(int& width, int& height);
// Timer callback: posts one tick event; keeps the interval, or with a TickSchedule keeps to its timetable.
Uint32 onTimer(Uint32 interval, void* schedule);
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
// Releases everything the run allocated, in the documented order, and shuts the platform down.
void teardown();
