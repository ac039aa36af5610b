#include "ui/settingsScreen.hpp"
#include "ui/screenUnit.hpp"

#include <SDL.h>

#include "base/display.hpp"
#include "render/gfxShapes.hpp"
#include "render/particles.hpp"
#include "ui/helpScreen.hpp"
#include "ui/layout.hpp"
#include "ui/text.hpp"
#include "world/settings.hpp"

namespace {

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
    const Setting& setting = settingTable[j];
    const int lo = setting.min;
    const int hi = setting.max;
    if (width <= 0) return lo;
    // Clamped to the range while still a double: far off the line the offset need not fit an int.
    const double offset = (double(x) - 0.3 * width) * (hi - lo) / (0.4 * width);
    if (offset <= 0.0) return lo;
    if (offset >= double(hi - lo)) return hi;
    return lo + static_cast<int>(offset);
}

int sliderKnobX(int j, int32_t value, int width)
{
    const double lo = settingTable[j].min;
    const double hi = settingTable[j].max;
    return wrappedCoordinate(width / 100.0 * ((double(value) - lo) * 40.0 / (hi - lo) + 30.0));
}

SliderPlace sliderPlace(int row)
{
    const int lineY = 25 + 13 * row;
    return {static_cast<int>((row - 0.3) * 13 + 25), lineY, {50, lineY, 50, 6}};
}

void drawSettings(const GameSettings& settings)
{
    SDL_Surface* s = display.screen;
    const int w = s->w;
    const int h = s->h;
    const Sint16 lineLeft = static_cast<Sint16>(0.3 * w);
    const Sint16 lineRight = static_cast<Sint16>(0.7 * w);
    for (int j = 0; j < settingCount; ++j) {
        const SliderPlace place = sliderPlace(j);
        drawText(settingTable[j].label, 50, place.labelY, FontSlot::Small);
        const Sint16 y = static_cast<Sint16>(place.lineY * h / 100);
        const Sint16 knob = static_cast<Sint16>(sliderKnobX(j, settings.*settingTable[j].field, w));
        paintRowLine(s, lineLeft, lineRight, y, 0xFFFFFFFF);
        paintDisc(s, knob, y, 20, 0xFFFFFFFF);
        paintRing(s, knob, y, 20, 0xFFFFFFFF);
    }
    drawBackButton();
    drawMenuParticles();
}

void dragSliders(GameSettings& settings)
{
    if (display.screen == nullptr) return;
    for (int j = 0; j < settingCount; ++j) {
        if (hitTest(sliderPlace(j).band))
            settings.*settingTable[j].field = sliderValueAt(j, display.mouseX, display.screen->w);
    }
}

namespace {
constexpr ScreenEvent reports[] = {ScreenEvent::BackChosen};
}  // namespace

const ScreenUnit settingsUnit{
    .backdrop = Backdrop::MenuParticles,
    .clear = FrameClear::Bands,
    .draw = [](const TickInput&) { drawSettings(gameSettings); },
    .held = [] { dragSliders(gameSettings); },
    .click = backButtonClicked,
    .reports = reports,
};
