#include "ui/mainMenu.hpp"
#include "render/particles.hpp"
#include "ui/text.hpp"

void drawMainMenu()
{
    drawText(u"Tarkonya", 50, 20, FontSlot::Title);
    for (const MenuItem& item : mainMenuItems) drawItem(item);
    // The cubes fall in front of the text.
    drawMenuParticles();
}
