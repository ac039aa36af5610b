#include "game/scene.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/display.hpp"
#include "game/mobiles.hpp"
#include "game/player.hpp"
#include "render/camera.hpp"
#include "render/particles.hpp"
#include "world/grid.hpp"
#include "world/palette.hpp"

namespace {

constexpr int maxPiecesPerCell = viewCacheDepth - 1;
constexpr Rgba mobileTop{229, 22, 22, 255};
constexpr Rgba mobileFront{200, 20, 20, 255};
constexpr Rgba mobileSide{168, 16, 16, 255};
constexpr Rgba cubeTop{69, 82, 160, 255};
constexpr Rgba cubeFront{58, 69, 135, 255};
constexpr Rgba cubeSide{44, 53, 102, 255};
constexpr float columnClipOverlap = 0.005f;   // neighbouring pieces of one object overlap a little

// Sets the cell clip for its scope and gives the previous setting back at the end, so that the
// clip is on only while the scene is drawn and off for what the scene draws whole.
class CellClipScope {
public:
    explicit CellClipScope(bool on) : previous(camera.clipToCell) { camera.clipToCell = on; }
    ~CellClipScope() { camera.clipToCell = previous; }
    CellClipScope(const CellClipScope&) = delete;
    CellClipScope& operator=(const CellClipScope&) = delete;

private:
    bool previous;
};

// Whether cell (x, y) is a Block; cells outside the grid are not.
bool isBlockAt(int x, int y)
{
    if (x < 0 || y < 0 || x >= world.worldWidth || y >= world.worldHeight) return false;
    return cellAt(x, y) == CellCode::Block;
}

// Which of the four neighbours of (x, y) are not Blocks: below 1, left 2, right 4, above 8.
int exposure(int x, int y)
{
    return (isBlockAt(x, y - 1) ? 0 : 1) | (isBlockAt(x - 1, y) ? 0 : 2) | (isBlockAt(x + 1, y) ? 0 : 4) |
           (isBlockAt(x, y + 1) ? 0 : 8);
}

// The cell clip's bounds: a column reaches a little into its neighbours, a row is exact.
void clipToColumn(int x)
{
    camera.cellClipMinX = static_cast<float>(x) - columnClipOverlap;
    camera.cellClipMaxX = static_cast<float>(x + 1) + columnClipOverlap;
}

void clipToRow(int y)
{
    camera.cellClipMinY = static_cast<float>(y);
    camera.cellClipMaxY = static_cast<float>(y + 1);
}

void drawPieces(const Box* list)
{
    static const BoxFaces allFaces;
    if (list == nullptr) return;
    for (int i = 0; i < viewCacheDepth && list[i].present; ++i) drawBox(list[i], allFaces);
}

Box mobilePiece(const Mobile& m)
{
    Box piece;
    piece.x = m.x;
    piece.y = m.y;
    piece.z = 0.5f;
    piece.sizeX = m.size;
    piece.sizeY = m.size;
    piece.sizeZ = m.size * 0.5f;
    piece.top = mobileTop;
    piece.front = mobileFront;
    piece.side = mobileSide;
    piece.present = true;
    return piece;
}

}  // namespace

void fillCellMobiles(int x, int y, Box* list)
{
    if (list == nullptr) return;
    int n = 0;
    for (const Mobile* m = mobileList.mobiles; m != nullptr && n < maxPiecesPerCell; m = m->next) {
        if (static_cast<int>(m->x) <= x && x <= static_cast<int>(m->x + m->size) && static_cast<int>(m->y) <= y &&
            y <= static_cast<int>(m->y + m->size)) {
            list[n++] = mobilePiece(*m);
        }
    }
    list[n].present = false;
}

void fillViewMobiles()
{
    const int minX = camera.windowMinX, minY = camera.windowMinY;
    for (int x = minX; x <= camera.windowMaxX; ++x) {
        for (int y = minY; y <= camera.windowMaxY; ++y) {
            if (Box* list = viewCacheCell(x - minX, y - minY)) list[0].present = false;
        }
    }
    // Walking the list once in order and appending to the cells each record covers gives every
    // cell the same pieces in the same order as asking each cell in turn, without the
    // cells-times-records walk.
    for (const Mobile* m = mobileList.mobiles; m != nullptr; m = m->next) {
        const int x0 = std::max(static_cast<int>(m->x), minX);
        const int x1 = std::min(static_cast<int>(m->x + m->size), camera.windowMaxX);
        const int y0 = std::max(static_cast<int>(m->y), minY);
        const int y1 = std::min(static_cast<int>(m->y + m->size), camera.windowMaxY);
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) {
                Box* list = viewCacheCell(x - minX, y - minY);
                if (list == nullptr) continue;
                int n = 0;
                while (n < maxPiecesPerCell && list[n].present) ++n;
                if (n == maxPiecesPerCell) continue;
                list[n] = mobilePiece(*m);
                list[n + 1].present = false;
            }
        }
    }
}

Box buildCellBox(int x, int& y, int step, int limit, BoxFaces& faces)
{
    Box box;
    if (x < 0 || x + 1 >= world.worldWidth || y < 0 || y + 1 >= world.worldHeight) return box;
    const CellCode code = cellAt(x, y);
    if (code == CellCode::BlueCube) {
        box.x = static_cast<float>(x) + 0.25f;
        box.y = static_cast<float>(y);
        box.z = 0.375f;
        box.sizeX = 0.5f;
        box.sizeY = 0.5f;
        box.sizeZ = 0.25f;
        box.top = cubeTop;
        box.front = cubeFront;
        box.side = cubeSide;
        box.present = true;
        faces = BoxFaces{};
        faces.bottom = !isBlockAt(x, y - 1);
        return box;
    }
    if (code != CellCode::Block) return box;

    const int pattern = exposure(x, y);
    int size = 1;
    for (;;) {
        const int c = y + step * size;
        if (step > 0 ? c >= limit : c <= limit) break;
        if (!isBlockAt(x, c) || exposure(x, c) != pattern) break;
        ++size;
    }
    box.x = static_cast<float>(x);
    box.y = static_cast<float>(step > 0 ? y : y - size + 1);
    box.z = 0.0f;
    box.sizeX = 1.0f;
    box.sizeY = static_cast<float>(size);
    box.sizeZ = 1.0f;
    if (static_cast<std::size_t>(x) < palettes.columnPalettes.size()) {
        const ColumnPalette& palette = palettes.columnPalettes[static_cast<std::size_t>(x)];
        box.top = palette.light;
        box.front = palette.medium;
        box.side = palette.dark;
    }
    box.present = true;
    faces.bottom = (pattern & 1) != 0;
    faces.left = (pattern & 2) != 0;
    faces.right = (pattern & 4) != 0;
    faces.top = (pattern & 8) != 0;
    faces.front = true;
    y += step * (size - 1);
    return box;
}

void drawCell(int x, int& y, int step, int limit)
{
    BoxFaces faces;
    const Box terrain = buildCellBox(x, y, step, limit, faces);
    if (terrain.present) {
        // Terrain is drawn whole; its neighbours' faces are culled instead of clipped.
        const CellClipScope whole(false);
        drawBox(terrain, faces);
        return;
    }
    drawPieces(viewCacheCell(x - camera.windowMinX, y - camera.windowMinY));
    const Box pb = playerBox();
    const bool inColumn = static_cast<int>(std::floor(pb.x)) == x || static_cast<int>(std::floor(pb.x + pb.sizeX)) == x;
    const bool inRow = static_cast<int>(std::floor(pb.y)) == y || static_cast<int>(std::floor(pb.y + pb.sizeY)) == y;
    if (inColumn && inRow) drawBox(pb, BoxFaces{});
}

void drawColumn(int x)
{
    const int eyeRow = static_cast<int>(camera.camY);
    // Above the eye from the top down, then the rest from the bottom up, ending at the eye's row.
    for (int y = camera.windowMaxY; static_cast<float>(y) > camera.camY; --y) {
        clipToRow(y);
        drawCell(x, y, -1, eyeRow);
    }
    for (int y = camera.windowMinY; static_cast<float>(y) <= camera.camY; ++y) {
        clipToRow(y);
        drawCell(x, y, +1, eyeRow + 1);
    }
    const CellClipScope whole(false);
    drawParticleColumn(x, camera.windowMinY, camera.windowMaxY);
}

namespace {

// Calls visit with every column of the view window in painter's order: the columns left of the
// eye from the left edge inward, then the rest from the right edge inward.
template <typename Visit>
void forEachViewColumn(Visit visit)
{
    const float eyeEdge = camera.camX - 1.0f;
    int x = camera.windowMinX;
    for (; x <= camera.windowMaxX && static_cast<float>(x) <= eyeEdge; ++x) visit(x);
    const int leftEnd = x;
    for (x = camera.windowMaxX; x >= leftEnd && static_cast<float>(x) > eyeEdge; --x) visit(x);
}

}  // namespace

void stepSceneParticles(int stepMs)
{
    computeViewWindow();
    // In the order the scene draws the columns, so that the new looks are drawn in that order too.
    forEachViewColumn([stepMs](int x) { stepParticleColumn(x, stepMs, camera.windowMinY, camera.windowMaxY); });
}

void renderWorld()
{
    computeViewWindow();
    fillViewMobiles();
    const CellClipScope clipped(true);
    forEachViewColumn([](int x) {
        clipToColumn(x);
        drawColumn(x);
    });
}
