#pragma once
// What every drawing reads: the surface everything is drawn on, the pointer's position and the
// colour a frame is cleared to.
#include <SDL.h>

struct Display {
    SDL_Surface* screen = nullptr;   // everything is drawn here; its size is the base of all percent positions
    Uint16 mouseX = 0;               // pointer position, written only by motion events
    Uint16 mouseY = 0;
    Uint32 backgroundColour = 0;     // the frame's clear, mapped for screen's format
};
extern Display display;
