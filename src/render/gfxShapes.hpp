#pragma once
// The shapes of SDL_gfx the game draws (the settings' lines and knobs, the pointer, the menus' boxes): painted at once, or recorded in a frame's bands and
// painted band by band with the band's rows as the clip rectangle. Each paints its pixels from its
// own geometry alone, one row at a time, so that what it paints in a band's rows is what it paints
// there whole.
#include <SDL.h>

// Draws lineColor's horizontal line from x0 to x1 in row y, in SDL_gfx's colour (0xRRGGBBAA).
void paintRowLine(SDL_Surface* surface, Sint16 x0, Sint16 x1, Sint16 y, Uint32 colour);
// Draws filledCircleColor's disc of radius r around (x, y).
void paintDisc(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 colour);
// Draws boxColor's box from corner (x0, y0) to corner (x1, y1), both included.
void paintBox(SDL_Surface* surface, Sint16 x0, Sint16 y0, Sint16 x1, Sint16 y1, Uint32 colour);
// Draws aacircleColor's anti-aliased circle of radius r around (x, y).
void paintRing(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 colour);
