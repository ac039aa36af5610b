#include "ui/settingsScreen.hpp"

#include <SDL.h>
#include <SDL_gfxPrimitives.h>

#include "app/shellState.hpp"
#include "render/particles.hpp"
#include "ui/helpScreen.hpp"
#include "ui/layout.hpp"
#include "ui/text.hpp"
#include "world/settings.hpp"

namespace {

int32_t* sliderField(GameSettings& settings, int j)
{
    int32_t* fields[5] = {&settings.worldWidth, &settings.worldHeight, &settings.particleDensity,
                          &settings.gravity, &settings.enemyInterval};
    return fields[j];
}

// The drawing calls take 16-bit coordinates: a knob whose value (loaded from a save) lies far outside
// the range is drawn where the low 16 bits of its whole pixel put it, wrapped, not clamped.
Sint16 wrappedCoordinate(double v)
{
    // For any 32-bit value and any screen width below 65536 the pixel fits 64 bits with room to spare.
    return static_cast<Sint16>(static_cast<uint16_t>(static_cast<int64_t>(v)));
}

}  // namespace

int sliderValueAt(int j, int x, int width)
{
    const int lo = sliderMin[j];
    const int hi = sliderMax[j];
    if (width <= 0) return lo;
    const double offset = (double(x) - 0.3 * width) * (hi - lo) / (0.4 * width);
    if (offset <= 0.0) return lo;
    if (offset >= double(hi - lo)) return hi;
    return lo + static_cast<int>(offset);
}

int sliderKnobX(int j, int32_t value, int width)
{
    const double lo = sliderMin[j];
    const double hi = sliderMax[j];
    return wrappedCoordinate(width / 100.0 * ((double(value) - lo) * 40.0 / (hi - lo) + 30.0));
}

void drawSettings(int ms, GameSettings& settings, bool drag)
{
    SDL_Surface* s = shell.screen;
    const int w = s->w;
    const int h = s->h;
    const Sint16 lineLeft = static_cast<Sint16>(0.3 * w);
    const Sint16 lineRight = static_cast<Sint16>(0.7 * w);
    for (int j = 0; settingLabels[j][0] != 0; ++j) {
        drawText(settingLabels[j], 50, static_cast<int>((j - 0.3) * 13 + 25), FontSlot::Small);
        const Sint16 y = static_cast<Sint16>((25 + 13 * j) * h / 100);
        const Sint16 knob = static_cast<Sint16>(sliderKnobX(j, *sliderField(settings, j), w));
        lineColor(s, lineLeft, y, lineRight, y, 0xFFFFFFFF);
        filledCircleColor(s, knob, y, 20, 0xFFFFFFFF);
        aacircleColor(s, knob, y, 20, 0xFFFFFFFF);
    }
    if (drag) {
        for (int j = 0; j < 5; ++j)
            if (hitTest(50, 25 + 13 * j, 50, 6)) *sliderField(settings, j) = sliderValueAt(j, shell.mouseX, w);
    }
    drawBackButton();
    drawMenuParticles(ms);
}
