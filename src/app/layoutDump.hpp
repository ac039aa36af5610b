#pragma once
// What the end-to-end tests read of the game instead of copying it: where the menus' items and the
// sliders lie, and a save's header as the game's own reader reads it. No display is opened.

// With TARKONYA_PRINT_LAYOUT=WxH set, prints the layout for a screen of that size and returns 0;
// with TARKONYA_PRINT_SAVE=PATH, prints that save's header item by item and returns 0, or 1 when
// the game would not load it; otherwise prints nothing and returns -1.
int printRequestedDump();
