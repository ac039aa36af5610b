#include "ui/mainMenu.hpp"
// placeholder: not built yet
void drawMainMenu(int) {}
