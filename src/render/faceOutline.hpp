#pragma once
// Anti-aliased polygon outlines that paint exactly what SDL_gfx's aapolygonRGBA paints, with the
// colour mapped once per outline instead of once per pixel.
#include <SDL.h>
#include <cstdint>
#include "base/rgba.hpp"

// Outlines the polygon of n corners on surface in colour, pixel for pixel as aapolygonRGBA would.
void outlinePolygon(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Rgba colour);
// Whether outlinePolygon paints in this colour on surface itself rather than through SDL_gfx (which
// paints an outline whole); only then may outlinePolygonRows be given part of the rows.
bool outlineTakesRows(const SDL_Surface* surface, Rgba colour);
// The colour outlinePolygon paints with on surface, mapped without its alpha.
Uint32 outlinePixel(const SDL_Surface* surface, Rgba colour);
// Paints the rows [firstRow, lastRow] of what outlinePolygon paints in the colour of pixel (its
// outlinePixel), exactly, and nothing else, where outlineTakesRows: the edges are clipped against
// the clip rectangle as a whole outline's are, then cut to those rows.
void outlinePolygonRows(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Uint32 pixel, int firstRow,
                        int lastRow);
