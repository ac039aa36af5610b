#include "ui/layout.hpp"
// placeholder: not built yet
int percentToPixels(int, bool) { return 0; }
bool hitTest(int, int, int, int) { return false; }
