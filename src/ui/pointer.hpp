#pragma once
// The program's own pointer, drawn last in every frame.

// A 21x21 box centred on the pointer: grey in slow motion, yellow otherwise.
void drawPointer(bool slow);
