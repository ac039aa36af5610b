#pragma once
// Anti-aliased polygon outlines that paint exactly what SDL_gfx's aapolygonRGBA paints, with the
// colour mapped once per outline instead of once per pixel.
#include <SDL.h>
#include <cstdint>
#include "base/rgba.hpp"

// Outlines the polygon of n corners on surface in colour, pixel for pixel as aapolygonRGBA would.
void outlinePolygon(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Rgba colour);
