#include "persist/loadMenu.hpp"
// placeholder: not built yet
LoadMenu loadMenu;
void ageBand(long long, long long& count, int& band) { count = 0; band = 0; }
void drawLoadMenu(int) {}
void clickLoadMenu() {}
