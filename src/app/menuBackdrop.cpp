/*
 * Sizes the menus' world from the camera's view.
 */
#include "app/menuBackdrop.hpp"
#include "render/camera.hpp"
#include "render/particles.hpp"
#include "world/grid.hpp"

void resetMenuBackdrop()
{
    int cols = 0;
    int rows = 0;
    // Comes before setWorldSize because it fills in cols and rows.
    setMenuCamera(cols, rows);
    setWorldSize(cols, rows);
    setParticleCount(2, true);
    initParticles();
}
