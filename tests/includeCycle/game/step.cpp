#include "game/step.hpp"
// The step draws, and the drawing reads the rule: the circle closes through a source file.
#include "missing/notInTree.hpp"
#include "view/draw.hpp"

void step() {}
