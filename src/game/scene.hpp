#pragma once
// The play scene: the grid around the camera in painter's order, with mobiles, player and particles.
#include <cstdint>
#include "render/box.hpp"
#include "render/viewCache.hpp"
// Moves the particles of the columns renderWorld draws for the current camera by stepMs, in its order.
void stepSceneParticles(int stepMs);
// Draws the scene for the current camera.
void renderWorld();
// Stores the mobile pieces of cell (x, y) into list (at most nine, then an end record).
void fillCellMobiles(int x, int y, Box* list);
// Fills the cache of every window cell as fillCellMobiles would, in one walk of the list.
void fillViewMobiles();
// The terrain box of cell (x, y), merged along step up to limit; moves y to the stack's last cell.
Box buildCellBox(int x, int& y, int step, int limit, BoxFaces& faces);
// Draws column x: the top pass, the bottom pass, then its particles.
void drawColumn(int x);
// Draws cell (x, y): terrain whole, or its mobile pieces and the player's piece clipped to it.
void drawCell(int x, int& y, int step, int limit);
