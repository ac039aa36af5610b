#pragma once
// The settings screen: one slider per setting and the back button.
#include <cstdint>
#include "ui/layout.hpp"
#include "world/settings.hpp"

struct Slider {
    const char16_t* label;
    int min;                         // the value at the line's left end
    int max;                         // at its right end
    int32_t GameSettings::*field;    // the setting it edits
    int row;                         // 0 at the top; sliderPlace gives its positions
};

// Top to bottom; the drawing and the dragging read this table.
inline constexpr Slider sliders[] = {
    {u"Világ szélessége", 10, 3000, &GameSettings::worldWidth, 0},
    {u"Világ magassága", 20, 3000, &GameSettings::worldHeight, 1},
    {u"Részecskék száma", 0, 50, &GameSettings::particleDensity, 2},
    {u"Gravitáció", 150, 800, &GameSettings::gravity, 3},
    {u"Ellenségek közti idő", 2000, 20000, &GameSettings::enemyInterval, 4},
};
inline constexpr int sliderCount = static_cast<int>(sizeof sliders / sizeof sliders[0]);

// Where a slider row lies, in percent of the screen height: its label, its line and knob, and the
// band in which a held left button drags it.
struct SliderPlace {
    int labelY;
    int lineY;
    ClickTarget band;
};

// The positions of slider row row.
SliderPlace sliderPlace(int row);
// The value of slider j for a pointer at pixel x on a screen width pixels wide, clamped.
int sliderValueAt(int j, int x, int width);
// Pixel x of slider j's knob for value on a screen width pixels wide, as the 16-bit coordinate drawn
// (not clamped to the line; far-off values wrap).
int sliderKnobX(int j, int32_t value, int width);
// Draws the sliders for the settings, the back button and the particles.
void drawSettings(const GameSettings& settings);
// A held left button: the slider whose band holds the pointer takes the pointer's value.
void dragSliders(GameSettings& settings);
