#include "ui/mainMenu.hpp"
#include "render/particles.hpp"
#include "ui/text.hpp"

void drawMainMenu(int ms)
{
    drawText(u"Tarkonya", 50, 20, FontSlot::Title);
    for (int k = 0; mainMenuItems[k][0] != 0; ++k) {
        drawMenuItem(mainMenuItems[k], mainMenuTargets[k]);
    }
    // The cubes fall in front of the text.
    drawMenuParticles(ms);
}
