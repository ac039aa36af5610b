#pragma once
// Percent layout: positions in whole percent of the screen, click targets tested strictly.

// Pixel coordinate of a percent of the screen width (horizontal) or height, truncated toward zero.
int percentToPixels(int percent, bool horizontal);
// Whether the pointer lies strictly inside the rectangle of centre (cx, cy) and half-sizes (hw, hh), in percent.
bool hitTest(int cx, int cy, int hw, int hh);
