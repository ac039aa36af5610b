#include "render/particles.hpp"
#include <cstdlib>
#include "render/box.hpp"
#include "render/camera.hpp"
#include "world/grid.hpp"

ParticleTable particleTable;

namespace {

const Rgba particleGrey{220, 220, 220, 255};

// Depth, size and speed: three draws, in this order.
void drawLook(Particle& p)
{
    p.z = static_cast<float>(std::rand() % 13 + 1);
    p.size = static_cast<float>(0.08 + (std::rand() % 1001 - 500) / 10000.0);
    p.speed = static_cast<float>(0.0025 + (std::rand() % 21 - 10) / 10000.0);
}

}  // namespace

void setParticleCount(int value, bool absolute)
{
    particleTable.particlesPerColumn =
        absolute ? value : static_cast<int>(static_cast<long long>(value) * world.worldHeight / 100);
}

void initParticles()
{
    freeParticles();
    const int columns = world.worldWidth > 0 ? world.worldWidth : 0;
    const int perColumn = particleTable.particlesPerColumn > 0 ? particleTable.particlesPerColumn : 0;
    // The first height is a remainder of worldHeight - 1, which needs a world at least 2 tall.
    if (columns == 0 || perColumn == 0 || world.worldHeight < 2) return;
    particleTable.particles.resize(static_cast<std::size_t>(columns) * perColumn);
    for (Particle& p : particleTable.particles) {
        p.y = static_cast<float>(std::rand() % (world.worldHeight - 1));
        drawLook(p);
    }
    particleTable.columns = columns;
}

void freeParticles()
{
    std::vector<Particle>().swap(particleTable.particles);
    particleTable.columns = 0;
}

void drawParticleColumn(int column, int lowY, int highY, int stepMs)
{
    const int perColumn = particleTable.particlesPerColumn;
    if (column < 0 || column >= world.worldWidth || perColumn <= 0) return;
    // The table may have been built for another world size (or a different count) since.
    if (column >= particleTable.columns) return;
    const std::size_t first = static_cast<std::size_t>(column) * perColumn;
    if (first + perColumn > particleTable.particles.size()) return;

    const BoxFaces allFaces;
    for (int i = 0; i < perColumn; ++i) {
        Particle& p = particleTable.particles[first + i];
        p.y = p.y - p.speed * static_cast<float>(stepMs);
        if (p.y <= 0.0f) {
            p.y = static_cast<float>(world.worldHeight);
            drawLook(p);
        }
        if (static_cast<float>(lowY) < p.y && p.y < static_cast<float>(highY)) {
            Box box;
            box.x = static_cast<float>(column);
            box.y = p.y;
            box.z = p.z;
            box.sizeX = p.size;
            box.sizeY = p.size;
            box.sizeZ = p.size * 0.5f;
            box.top = box.front = box.side = particleGrey;
            box.present = true;
            drawBox(box, allFaces);
        }
    }
}

void drawMenuParticles(int stepMs)
{
    const int n = viewColumnCount();
    for (int j = 0; j < n; ++j) drawParticleColumn(j, 0, n, stepMs);
}
