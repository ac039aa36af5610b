#pragma once
// Cuboids drawn in perspective as filled, outlined faces.
#include <cstdint>
#include "render/cuboid.hpp"

enum class Face : int { Bottom = 0, Left = 1, Right = 2, Top = 3, Front = 4 };

// SDL_gfx takes 16-bit coordinates and wraps larger ones silently: corners are kept within this
// many pixels of the origin, and a screen past it is drawn clamped.
inline constexpr int safeCoordinate = 16000;

// Paints one face: four projected corners (already within the safe coordinate range) and its colour.
using FacePainter = void (*)(Face face, const int16_t* xs, const int16_t* ys, Rgba colour);

struct BoxDrawing {
    FacePainter paintFace = nullptr;   // null paints onto the screen (paintFace of render/frameBands)
};
extern BoxDrawing boxDrawing;

// Paints the faces of box that faces enables and the camera can see, in face order.
void drawBox(const Box& box, const BoxFaces& faces);
// drawBox with the box's corners already projected: px and py as projectColumns and projectRows
// give them for its near and far edges, under the camera as it is now.
void drawProjectedBox(const Box& box, const BoxFaces& faces, const int* px, const int* py);
