#include "render/box.hpp"
#include <algorithm>
#include "base/display.hpp"
#include "render/boxStamp.hpp"
#include "render/camera.hpp"
#include "render/frameBands.hpp"

BoxDrawing boxDrawing;

namespace {

// Anti-aliased outlines may tint the pixel next to an edge, so a face counts as off screen
// only when it lies this far beyond the border.
constexpr int offScreenMargin = 2;

struct FaceDef {
    Face face;
    int corners[4];
};

constexpr FaceDef faceTable[5] = {
    {Face::Bottom, {0, 4, 5, 1}},
    {Face::Left, {0, 3, 7, 4}},
    {Face::Right, {1, 2, 6, 5}},
    {Face::Top, {3, 7, 6, 2}},
    {Face::Front, {4, 5, 6, 7}},
};

void paintOnScreen(const int16_t* xs, const int16_t* ys, Rgba colour)
{
    if (display.screen == nullptr) return;
    paintFace(display.screen, xs, ys, colour);
}

// Whether four pixel coordinates all lie before 0 or all at or past size, by the margin.
bool beyondOneEdge(const int* v, int size)
{
    bool before = true, after = true;
    for (int i = 0; i < 4; ++i) {
        before = before && v[i] < -offScreenMargin;
        after = after && v[i] >= size + offScreenMargin;
    }
    return before || after;
}

// A face all of whose corners lie beyond one border cannot show; skipping it also spares
// SDL_gfx a scanline walk over its whole height.
bool whollyOffScreen(const PixelPoint* points, const int* corners, int w, int h)
{
    int px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = points[corners[i]].px;
        py[i] = points[corners[i]].py;
    }
    return beyondOneEdge(px, w) || beyondOneEdge(py, h);
}

int16_t narrow(int v)
{
    return static_cast<int16_t>(std::clamp(v, -safeCoordinate, safeCoordinate));
}

// The closed rectangle that an opaque front face with some height fills, last of the box's faces.
struct FrontCover {
    bool any;
    int x0, x1, y0, y1;
};

FrontCover frontCover(const Box& box, bool front, const int* px, const int* py)
{
    const int xa = narrow(px[2]), xb = narrow(px[3]), ya = narrow(py[2]), yb = narrow(py[3]);
    return FrontCover{front && box.front.a == 255 && ya != yb, std::min(xa, xb), std::max(xa, xb), std::min(ya, yb),
                      std::max(ya, yb)};
}

// A face whose corners all lie on one column or on one row paints only within their extent (its
// fill at most that column, its outline that column's or row's run); wholly within the front's
// fill, nothing of it can show. The small faces of distant particles are mostly such.
bool hiddenByFront(const int16_t* xs, const int16_t* ys, const FrontCover& cover)
{
    if (!cover.any) return false;
    const bool oneColumn = xs[0] == xs[1] && xs[1] == xs[2] && xs[2] == xs[3];
    const bool oneRow = ys[0] == ys[1] && ys[1] == ys[2] && ys[2] == ys[3];
    if (!oneColumn && !oneRow) return false;
    const auto [minX, maxX] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
    const auto [minY, maxY] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
    return minX >= cover.x0 && maxX <= cover.x1 && minY >= cover.y0 && maxY <= cover.y1;
}

}  // namespace

void drawBox(const Box& box, const BoxFaces& faces)
{
    const float x0 = box.x, x1 = box.x + box.sizeX;
    const float y0 = box.y, y1 = box.y + box.sizeY;
    const float z0 = box.z, z1 = box.z + box.sizeZ;
    // Eight corners take only four columns and four rows. When all columns lie beyond one side
    // of the screen every face is wholly off it, and the rows need not be worked out.
    const int w = display.screen != nullptr ? display.screen->w : 0;
    int px[4], py[4];
    projectColumns(x0, x1, z0, z1, px);
    if (beyondOneEdge(px, w)) return;
    projectRows(y0, y1, z0, z1, py);
    drawProjectedBox(box, faces, px, py);
}

void drawProjectedBox(const Box& box, const BoxFaces& faces, const int* px, const int* py)
{
    const float x1 = box.x + box.sizeX;
    const float y1 = box.y + box.sizeY;
    const int w = display.screen != nullptr ? display.screen->w : 0;
    const int h = display.screen != nullptr ? display.screen->h : 0;
    if (beyondOneEdge(px, w) || beyondOneEdge(py, h)) return;
    const PixelPoint points[8] = {
        {px[0], py[0]}, {px[1], py[0]}, {px[1], py[1]}, {px[0], py[1]},
        {px[2], py[2]}, {px[3], py[2]}, {px[3], py[3]}, {px[2], py[3]},
    };
    // Visibility follows the box's own edges, not the clipped corners.
    const bool shown[5] = {
        faces.bottom && box.y > camera.camY,
        faces.left && box.x > camera.camX,
        faces.right && camera.camX > x1,
        faces.top && camera.camY > y1,
        faces.front,
    };
    const Rgba colours[5] = {box.side, box.side, box.side, box.top, box.front};
    // Faces the front covers are left out on screen only: a recording painter sees every face.
    const FrontCover cover = boxDrawing.paintFace == nullptr ? frontCover(box, shown[4], px, py) : FrontCover{};
    // A small box of one opaque colour on screen is painted from the stamp of its shape, as its faces
    // would paint it; the faces are worked out only for a shape met for the first time.
    const bool oneColour = box.side == box.top && box.top == box.front && box.front.a == 255;
    uint64_t key = 0;
    unsigned shownMask = 0;
    for (int f = 0; f < 5; ++f) shownMask |= shown[f] ? 1u << f : 0u;
    const bool stamped = boxDrawing.paintFace == nullptr && oneColour && stampKey(px, py, shownMask, key);
    int32_t stamp = stamped ? findStamp(key) : -1;
    if (stamp >= 0 && paintStamp(stamp, px[0], py[0], box.front)) return;
    int16_t xs[5][4], ys[5][4];
    int painted[5];
    int count = 0;
    for (int f = 0; f < 5; ++f) {
        if (!shown[f]) continue;
        const FaceDef& def = faceTable[f];
        if (whollyOffScreen(points, def.corners, w, h)) continue;
        for (int i = 0; i < 4; ++i) {
            xs[count][i] = narrow(points[def.corners[i]].px);
            ys[count][i] = narrow(points[def.corners[i]].py);
        }
        if (f != 4 && hiddenByFront(xs[count], ys[count], cover)) continue;
        painted[count++] = f;
    }
    if (stamped && stamp < 0) {
        stamp = addStamp(key, xs, ys, count, px[0], py[0]);
        if (stamp >= 0 && paintStamp(stamp, px[0], py[0], box.front)) return;
    }
    for (int k = 0; k < count; ++k) {
        const int f = painted[k];
        if (boxDrawing.paintFace != nullptr) {
            boxDrawing.paintFace(faceTable[f].face, xs[k], ys[k], colours[f]);
        } else {
            paintOnScreen(xs[k], ys[k], colours[f]);
        }
    }
}
