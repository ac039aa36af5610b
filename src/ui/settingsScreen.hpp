#pragma once
// The settings screen: one slider per setting of settingTable and the back button.
#include <cstdint>
#include "ui/layout.hpp"
#include "world/settings.hpp"

// One slider per row of settingTable, top to bottom: the drawing and the dragging read that table.

// Where a slider row lies, in percent of the screen height: its label, its line and knob, and the
// band in which a held left button drags it.
struct SliderPlace {
    int labelY;
    int lineY;
    ClickTarget band;
};

// The positions of slider row row (row j of settingTable).
SliderPlace sliderPlace(int row);
// The value of slider j for a pointer at pixel x on a screen width pixels wide, clamped to its range.
int sliderValueAt(int j, int x, int width);
// Pixel x of slider j's knob for value on a screen width pixels wide, as the 16-bit coordinate drawn
// (not clamped to the line; far-off values wrap).
int sliderKnobX(int j, int32_t value, int width);
// Draws the sliders for the settings, the back button and the particles.
void drawSettings(const GameSettings& settings);
// A held left button: the slider whose band holds the pointer takes the pointer's value.
void dragSliders(GameSettings& settings);

struct ScreenUnit;
// The settings screen as a screen: it edits gameSettings.
extern const ScreenUnit settingsUnit;
