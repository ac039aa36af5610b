#pragma once
// The death fade: the frozen scene darkens to black, then the name entry begins.

// One tick of the fade over the frozen scene.
void drawDeathFade();
