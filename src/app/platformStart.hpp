#pragma once
// The platform as the game starts it, shared with the floor program that measures what a frame
// costs before anything is drawn: SDL with the game's defaults, the fullscreen mode and its frame
// path, the background colour, and the ticks.
#include <SDL.h>

// Starts SDL with the game's defaults and sets chooseVideoMode's fullscreen mode as display.screen,
// with its background colour and frame path, kept fullscreen and its display watched; exits with 1
// and the game's message if no display.
void openFullscreen();
// Width and height of the mode to open: the first listed fullscreen mode, else the desktop size, else 1024x768.
void chooseVideoMode(int& width, int& height);
// Whether the SDL 1.2 running the game is sdl12-compat, by the version it reports.
bool onSdl12Compat();
// Starts the thread that posts one tick event every tickMs, kept to a timetable; false if it cannot start.
bool startTicks();
// Stops that thread: no tick is posted once it returns.
void stopTicks();
// Posts one tick event; returns interval, or with a TickSchedule the wait to its next due time.
Uint32 onTimer(Uint32 interval, void* schedule);
