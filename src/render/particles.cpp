#include "render/particles.hpp"
#include <algorithm>
#include <cstdlib>
#include <SDL.h>
#include "base/display.hpp"
#include "base/randDraws.hpp"
#include "base/largePages.hpp"
#include "render/box.hpp"
#include "render/camera.hpp"
#include "render/frameBands.hpp"
#include "world/grid.hpp"

ParticleTable particleTable;

namespace {

const Rgba particleGrey{220, 220, 220, 255};

// Every size and speed a draw can give, worked out once with the arithmetic a draw would use:
// a large world draws millions of them.
struct LookTables {
    float size[1001];
    float speed[21];
    LookTables()
    {
        for (int i = 0; i < 1001; ++i) size[i] = static_cast<float>(0.08 + (i - 500) / 10000.0);
        for (int i = 0; i < 21; ++i) speed[i] = static_cast<float>(0.0025 + (i - 10) / 10000.0);
    }
};
const LookTables lookTables;

// Depth, size and speed: three draws of draw (std::rand, or its stream in bulk), in this order.
template <typename Draw>
void drawLook(Particle& p, Draw& draw)
{
    p.z = static_cast<float>(draw() % 13 + 1);
    p.size = lookTables.size[draw() % 1001];
    p.speed = lookTables.speed[draw() % 21];
}
void drawLook(Particle& p)
{
    drawLook(p, std::rand);
}

// The corners of a particle's box at column x, as drawBox projects them.
struct Projected {
    int index;
    int px[4], py[4];
};

void projectParticle(float x, const Particle& p, Projected& out)
{
    const float z1 = p.z + p.size * 0.5f;
    projectColumns(x, x + p.size, p.z, z1, out.px);
    projectRows(p.y, p.y + p.size, p.z, z1, out.py);
}

// Asks the cache for the screen rows the projected box will cover.
void prefetchRows(const Projected& q)
{
    const SDL_Surface* s = display.screen;
    if (s == nullptr || s->pixels == nullptr || s->format->BytesPerPixel != 4) return;
    const int left = std::max(*std::min_element(q.px, q.px + 4), 0);
    const int right = std::min(*std::max_element(q.px, q.px + 4), s->w - 1);
    const int top = std::max(*std::min_element(q.py, q.py + 4), 0);
    const int bottom = std::min({*std::max_element(q.py, q.py + 4), s->h - 1, top + 63});
    if (left > right) return;
    const char* pixels = static_cast<const char*>(s->pixels) + left * 4;
    for (int y = top; y <= bottom; ++y) __builtin_prefetch(pixels + y * s->pitch, 1);
}

}  // namespace

void setParticleCount(int value, bool absolute)
{
    particleTable.particlesPerColumn =
        absolute ? value : static_cast<int>(static_cast<long long>(value) * world.worldHeight / 100);
}

void initParticles()
{
    const int columns = world.worldWidth > 0 ? world.worldWidth : 0;
    const int perColumn = particleTable.particlesPerColumn > 0 ? particleTable.particlesPerColumn : 0;
    // The first height is a remainder of worldHeight - 1, which needs a world at least 2 tall.
    const bool any = columns > 0 && perColumn > 0 && world.worldHeight >= 2;
    const std::size_t count = any ? static_cast<std::size_t>(columns) * perColumn : 0;
    // A table of the same size keeps its block, as the grid does: every particle is drawn anew
    // below, and a large world spends no time faulting in fresh pages.
    // A new block of a large table comes in large pages, faulted in a few at a time.
    if (particleTable.particles.capacity() != count) {
        freeParticles();
        reserveLargeTable(particleTable.particles, count);
    }
    particleTable.columns = 0;
    for (ColumnPicks& picks : particleTable.picks) picks.valid = false;
    if (!any) return;
    particleTable.particles.resize(count);
    RandDraws draw;   // millions of draws in a large world
    for (Particle& p : particleTable.particles) {
        p.y = static_cast<float>(draw() % (world.worldHeight - 1));
        drawLook(p, draw);
    }
    particleTable.columns = columns;
}

void freeParticles()
{
    std::vector<Particle>().swap(particleTable.particles);
    std::vector<ColumnPicks>().swap(particleTable.picks);
    particleTable.columns = 0;
}

namespace {

// The column's own particles, or null when the table has none for it (another world size or count).
Particle* columnParticles(int column)
{
    const int perColumn = particleTable.particlesPerColumn;
    if (column < 0 || column >= world.worldWidth || perColumn <= 0) return nullptr;
    if (column >= particleTable.columns) return nullptr;
    const std::size_t first = static_cast<std::size_t>(column) * perColumn;
    if (first + perColumn > particleTable.particles.size()) return nullptr;
    return particleTable.particles.data() + first;
}

}  // namespace

namespace {

// Moves the column's particles; with picks, also picks those then strictly between lowY and highY.
template <bool pick>
void stepColumn(int column, int stepMs, ColumnPicks* picks, int lowY, int highY)
{
    Particle* own = columnParticles(column);
    if (own == nullptr) return;
    const float step = static_cast<float>(stepMs);
    const int perColumn = particleTable.particlesPerColumn;
    const float low = static_cast<float>(lowY), high = static_cast<float>(highY);
    const float top = static_cast<float>(world.worldHeight);
    int* picked = nullptr;
    int count = 0;
    if constexpr (pick) {
        if (picks->index.size() < static_cast<std::size_t>(perColumn)) picks->index.resize(perColumn);
        picked = picks->index.data();
    }
    // In chunks: all of a chunk moves first, without a branch, and only a chunk where one reached
    // the bottom is walked again, in order, for the new looks. Moving one particle never depends on
    // another's look, so every particle and every draw comes out as when each moves and restarts in
    // turn. Picking goes with the moving, also without a branch: one that reached the bottom will
    // stand at the top.
    constexpr int chunk = 32;
    for (int start = 0; start < perColumn; start += chunk) {
        const int end = std::min(perColumn, start + chunk);
        bool anyAtBottom = false;
        for (int i = start; i < end; ++i) {
            Particle& p = own[i];
            const float y = p.y - p.speed * step;
            p.y = y;
            anyAtBottom |= y <= 0.0f;
            if constexpr (pick) {
                // Strictly between the bounds, as drawParticleColumn tests them.
                const float shown = y <= 0.0f ? top : y;
                picked[count] = i;
                count += std::min(shown - low, high - shown) > 0.0f ? 1 : 0;
            }
        }
        if (!anyAtBottom) continue;
        for (int i = start; i < end; ++i) {
            Particle& p = own[i];
            if (p.y <= 0.0f) {
                p.y = top;
                drawLook(p);
            }
        }
    }
    if constexpr (pick) {
        picks->valid = true;
        picks->lowY = lowY;
        picks->highY = highY;
        picks->perColumn = perColumn;
        picks->count = count;
    }
}

}  // namespace

void stepParticleColumn(int column, int stepMs)
{
    if (column >= 0 && static_cast<std::size_t>(column) < particleTable.picks.size()) {
        particleTable.picks[column].valid = false;
    }
    stepColumn<false>(column, stepMs, nullptr, 0, 0);
}

void stepParticleColumn(int column, int stepMs, int lowY, int highY)
{
    if (columnParticles(column) == nullptr) return;
    if (particleTable.picks.size() < static_cast<std::size_t>(particleTable.columns)) {
        particleTable.picks.resize(particleTable.columns);
    }
    stepColumn<true>(column, stepMs, &particleTable.picks[column], lowY, highY);
}

void drawParticleColumn(int column, int lowY, int highY)
{
    const Particle* own = columnParticles(column);
    if (own == nullptr) return;
    const int perColumn = particleTable.particlesPerColumn;
    const BoxFaces allFaces;
    const float low = static_cast<float>(lowY), high = static_cast<float>(highY);
    const float x = static_cast<float>(column);
    // In chunks: first the shown particles of the chunk are picked, without a branch, then projected,
    // once for the asking and the drawing alike, then painted in order. When they are painted at
    // once, their screen rows are asked for while projecting, so that the cache misses of a chunk's
    // particles overlap instead of coming one after another; recorded in bands, they are painted
    // later, band by band, and asking now would only crowd the cache.
    const bool paintedNow = !recordsPaints(display.screen);
    constexpr int chunk = 64;
    int picked[chunk];
    Projected shown[chunk];
    // The picks of the column's last step, when they were made for these rows.
    const ColumnPicks* picks = static_cast<std::size_t>(column) < particleTable.picks.size()
                                   ? &particleTable.picks[column]
                                   : nullptr;
    const bool usePicks = picks != nullptr && picks->valid && picks->lowY == lowY && picks->highY == highY &&
                          picks->perColumn == perColumn;
    const int total = usePicks ? picks->count : perColumn;
    for (int start = 0; start < total; start += chunk) {
        const int end = std::min(total, start + chunk);
        int count = 0;
        if (usePicks) {
            for (int i = start; i < end; ++i) picked[count++] = picks->index[i];
        } else {
            for (int i = start; i < end; ++i) {
                // Strictly between the bounds: most particles lie outside at random, and a mispredicted
                // test per particle would cost more than all the rest.
                const float y = own[i].y;
                picked[count] = i;
                count += std::min(y - low, high - y) > 0.0f ? 1 : 0;
            }
        }
        for (int k = 0; k < count; ++k) {
            Projected& q = shown[k];
            q.index = picked[k];
            projectParticle(x, own[q.index], q);
            if (paintedNow) prefetchRows(q);
        }
        for (int k = 0; k < count; ++k) {
            const Projected& q = shown[k];
            const Particle& p = own[q.index];
            Box box;
            box.x = x;
            box.y = p.y;
            box.z = p.z;
            box.sizeX = p.size;
            box.sizeY = p.size;
            box.sizeZ = p.size * 0.5f;
            box.top = box.front = box.side = particleGrey;
            box.present = true;
            drawProjectedBox(box, allFaces, q.px, q.py);
        }
    }
}

void stepMenuParticles(int stepMs)
{
    const int n = viewColumnCount();
    for (int j = 0; j < n; ++j) stepParticleColumn(j, stepMs, 0, n);
}

void drawMenuParticles()
{
    const int n = viewColumnCount();
    for (int j = 0; j < n; ++j) drawParticleColumn(j, 0, n);
}
