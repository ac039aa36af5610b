#include "render/box.hpp"
// placeholder: not built yet
BoxDrawing boxDrawing;
void drawBox(const Box&, const BoxFaces&) {}
