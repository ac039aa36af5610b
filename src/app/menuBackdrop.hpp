#pragma once
// The backdrop of every menu: no world of its own, only particles falling over the texts.

// Menu camera, a world as large as the view and two particles per column.
void resetMenuBackdrop();
