/*
 * Draws the main menu and answers its clicks from one table, mainMenuItems, so an item added there
 * is drawn, clickable and listed in the record's reports without a change here.
 */
#include "ui/mainMenu.hpp"
#include "ui/screenUnit.hpp"
#include "render/particles.hpp"
#include "ui/text.hpp"

void drawMainMenu()
{
    drawText(u"Tarkonya", 50, 20, FontSlot::Title);
    for (const MenuItem& item : mainMenuItems) drawItem(item);
    // The cubes fall in front of the text.
    drawMenuParticles();
}

namespace {
constexpr auto choices = choicesOf(mainMenuItems);
}  // namespace

const ScreenUnit mainMenuUnit{
    .backdrop = Backdrop::MenuParticles,
    .clear = FrameClear::Bands,
    .draw = [](const TickInput&) { drawMainMenu(); },
    .click = [] { return clickedItem(mainMenuItems); },
    .reports = choices,
};
