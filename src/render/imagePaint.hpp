#pragma once
// Images drawn onto the screen: an image blitted with its alpha as SDL_UpperBlit blits it, and a
// text, which may also be copied from its blend over the frame's clear where all it changes holds
// that clear. Drawn at once, or recorded in the frame and painted with its bands.
#include <SDL.h>

// The columns [first, end) of one row of a text that its blit may change; none when first >= end.
struct InkSpan {
    int first, end;
};

// A text as it paints: its image, and where it has one, the same blitted once onto the frame's clear
// in the screen's format with, for each row, the columns the blit may change, and their box.
struct ClearImage {
    SDL_Surface* image = nullptr;
    SDL_Surface* overClear = nullptr;   // null: drawn as a blit of image
    Uint32 clearPixel = 0;
    const InkSpan* inkRows = nullptr;   // one a row of image
    int inkLeft = 0, inkRight = -1, inkTop = 0, inkBottom = -1;   // the box of them all; none if inkRight < inkLeft
};

// Draws image with its top left corner at (x, y) on the screen, as SDL_UpperBlit would. An image
// handed over is not changed afterwards: a frame may paint it later.
void drawImage(SDL_Surface* image, int x, int y);
// Draws text's image at (x, y) as drawImage would, copied from its blend over the clear where all
// it may change holds that clear when it is painted; true when it is drawn so.
bool drawClearImage(const ClearImage& text, int x, int y);
