#include "app/shell.hpp"
// placeholder: not built yet
Shell shell;
int runGame() { return 0; }
SDL_Cursor* initVideo() { return nullptr; }
void chooseVideoMode(int& width, int& height) { width = 1024; height = 768; }
Uint32 onTimer(Uint32 interval, void*) { return interval; }
void routeEvent(const SDL_Event&) {}
void onTick(bool, bool, bool) {}
void onClick(bool&) {}
void onEscape() {}
void onKey(const SDL_Event&) {}
void resetMenuBackdrop() {}
void teardown() {}
