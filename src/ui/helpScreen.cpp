#include "ui/helpScreen.hpp"
// placeholder: not built yet
void drawBackButton() {}
void drawHelp(int) {}
