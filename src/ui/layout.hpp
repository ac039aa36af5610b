#pragma once
// Percent layout: positions in whole percent of the screen, click targets tested strictly.

// Pixel coordinate of a percent of the screen width (horizontal) or height, truncated toward zero.
int percentToPixels(int percent, bool horizontal);
// Whether the pointer lies strictly inside the rectangle of centre (cx, cy) and half-sizes (hw, hh), in percent.
bool hitTest(int cx, int cy, int hw, int hh);

// A menu item's place: centre and half-sizes in percent. One table per menu serves both the drawing
// and the clicks, so the two cannot drift apart.
struct ClickTarget {
    int cx, cy, hw, hh;
};
// Whether the pointer lies strictly inside target.
inline bool hitTest(const ClickTarget& target) { return hitTest(target.cx, target.cy, target.hw, target.hh); }
