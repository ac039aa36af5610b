/*
 * Paints the instructions and back button, then the particles over them; a click is tested against
 * that button alone.
 */
#include "ui/helpScreen.hpp"
#include "ui/screenUnit.hpp"
#include "render/particles.hpp"
#include "ui/text.hpp"

void drawBackButton()
{
    drawItem(backButton);
}

ScreenEvent backButtonClicked()
{
    return clickedItem({&backButton, 1});
}

void drawHelp()
{
    // The empty last entry ends the loop; without it k would run past the array.
    for (int k = 0; helpLines[k][0] != 0; ++k) {
        drawText(helpLines[k], 50, 20 + 7 * k, FontSlot::Small);
    }
    drawBackButton();
    drawMenuParticles();
}

namespace {
constexpr ScreenEvent reports[] = {ScreenEvent::BackChosen};
}  // namespace

const ScreenUnit helpUnit{
    .backdrop = Backdrop::MenuParticles,
    .clear = FrameClear::Bands,
    .draw = [](const TickInput&) { drawHelp(); },
    .click = backButtonClicked,
    .reports = reports,
};
