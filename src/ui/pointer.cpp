#include "ui/pointer.hpp"
// placeholder: not built yet
void drawPointer(bool) {}
