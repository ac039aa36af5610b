#pragma once
// How a tick's frame reaches the display. On classic SDL the frame is drawn on the video surface
// and shown with SDL_UpdateRect. On sdl12-compat with SDL 2's software renderer, that would convert
// the whole frame twice and clear the window once more per tick; there the frame is drawn straight
// into SDL 2's window framebuffer instead, whenever it has the video surface's size and pixel format.
#include <SDL.h>

// Finds out once, after the video mode is set, whether frames can go straight to the window.
void openFramePresent(SDL_Surface* videoSurface);
// The surface to draw this tick's whole frame on: the window's framebuffer, or else videoSurface.
SDL_Surface* beginFrame(SDL_Surface* videoSurface);
// Shows the frame drawn since beginFrame on the display.
void presentFrame(SDL_Surface* videoSurface);
// Releases what openFramePresent and beginFrame hold; frames then go through SDL_UpdateRect again.
void closeFramePresent();
