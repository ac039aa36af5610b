#include "ui/settingsScreen.hpp"
// placeholder: not built yet
int sliderValueAt(int, int, int) { return 0; }
void drawSettings(int, GameSettings&, bool) {}
