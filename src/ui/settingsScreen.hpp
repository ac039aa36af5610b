#pragma once
#include <cstdint>
// The settings screen: five sliders and the back button.

struct GameSettings;

inline constexpr char16_t settingLabels[6][50] = {
    u"Világ szélessége", u"Világ magassága", u"Részecskék száma", u"Gravitáció", u"Ellenségek közti idő", u"",
};
inline constexpr int sliderMin[5] = {10, 20, 0, 150, 2000};
inline constexpr int sliderMax[5] = {3000, 3000, 50, 800, 20000};

// The value of slider j for a pointer at pixel x on a screen width pixels wide, clamped.
int sliderValueAt(int j, int x, int width);
// Pixel x of slider j's knob for value on a screen width pixels wide, as the 16-bit coordinate drawn
// (not clamped to the line; far-off values wrap).
int sliderKnobX(int j, int32_t value, int width);
// Draws the sliders; while drag holds, the band under the pointer takes the pointer's value.
void drawSettings(int ms, GameSettings& settings, bool drag);
