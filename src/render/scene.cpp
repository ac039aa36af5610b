/*
 * Gives the scene's functions empty bodies: nothing is drawn or cached, and every cell lookup
 * returns null.
 */
#include "render/scene.hpp"
// placeholder: not built yet
ViewCache viewCache;
void resizeViewCache(int, int) {}
void freeViewCache() {}
Box* viewCacheCell(int, int) { return nullptr; }
void renderWorld(int) {}
void fillCellMobiles(int, int, Box*) {}
Box buildCellBox(int, int&, int, int, BoxFaces&) { return {}; }
void drawColumn(int, int) {}
void drawCell(int, int&, int, int) {}
