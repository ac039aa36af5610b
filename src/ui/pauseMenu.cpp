#include "ui/pauseMenu.hpp"
// placeholder: not built yet
PauseMenu pauseMenu;
void drawPauseMenu(bool, bool) {}
