/*
 * Draws the pause menu and lets its save item tell how the last save went. noteSave and
 * clearSaveNote set the flags in pauseMenu. The record's draw passes them on each time, so an
 * outcome shows until either is called again.
 */
#include "ui/pauseMenu.hpp"
#include "ui/screenUnit.hpp"

#include <SDL.h>

#include "base/display.hpp"
#include "render/gfxShapes.hpp"
#include "ui/text.hpp"

PauseMenu pauseMenu;

void drawPauseMenu(bool justSaved, bool saveFailed)
{
    SDL_Surface* s = display.screen;
    const double w = s->w;
    const double h = s->h;
    // The box spans 30 to 70 percent both ways, which encloses the items' targets at 35 to 65
    // across and 33 to 68 down.
    paintBox(s, static_cast<Sint16>(0.3 * w), static_cast<Sint16>(0.3 * h), static_cast<Sint16>(0.7 * w),
             static_cast<Sint16>(0.7 * h), 0x000000C8u);
    for (const MenuItem& item : pauseMenuItems) {
        const char16_t* shown = item.text;
        if (item.choice == ScreenEvent::SaveChosen && saveFailed)
            shown = saveFailedText;   // a failed save must not read as saved
        else if (item.choice == ScreenEvent::SaveChosen && justSaved)
            shown = savedText;
        drawMenuItem(shown, item.target);
    }
}

void clearSaveNote()
{
    pauseMenu.justSaved = false;
    pauseMenu.saveFailed = false;
}

void noteSave(bool ok)
{
    pauseMenu.justSaved = ok;
    pauseMenu.saveFailed = !ok;
}

namespace {
constexpr auto choices = choicesOf(pauseMenuItems);
}  // namespace

const ScreenUnit pauseMenuUnit{
    .backdrop = Backdrop::FrozenScene,
    .draw = [](const TickInput&) { drawPauseMenu(pauseMenu.justSaved, pauseMenu.saveFailed); },
    .click = [] { return clickedItem(pauseMenuItems); },
    .reports = choices,
};
