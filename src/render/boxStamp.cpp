#include "render/boxStamp.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include "base/display.hpp"
#include "render/faceFill.hpp"
#include "render/faceOutline.hpp"
#include "render/frameBands.hpp"
#include "render/wuLine.hpp"

BoxStamps boxStamps;

namespace {

// A stamp's corners span at most this many pixels either way, so that every pixel its outlines reach
// lies within a grid of gridSize around it.
constexpr int reach = 12;
constexpr int gridSize = 32;
constexpr int gridOrigin = 16;
// Pixels so close to the clip rectangle's border may be clipped: such boxes are painted face by face.
constexpr int clipMargin = 2;
constexpr int alphasPerPixel = 6;
constexpr int slotBits = 15;
constexpr std::size_t slotCount = std::size_t{1} << slotBits;
constexpr std::size_t maxStamps = slotCount / 2;   // below 1 << 16, so that an index fits beside its key

std::size_t slotOf(uint64_t key)
{
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - slotBits));
}

// SDL_gfx raises a surface's own alpha to the old one or-ed with sqrt(alpha * 255).
const auto raisedAlpha = [] {
    std::array<Uint32, 256> table{};
    for (int a = 0; a < 256; ++a) table[a] = static_cast<Uint32>(std::sqrt(static_cast<double>(a) * 255.0));
    return table;
}();

// Where a shape's pixels are gathered: the last opaque paint of a pixel hides everything before
// it, and paints over it in the same colour leave it as it is, so a pixel keeps either that or the
// alphas that reached it, in order.
struct Grid {
    bool opaque[gridSize][gridSize];
    uint8_t count[gridSize][gridSize];
    uint8_t alphas[gridSize][gridSize][alphasPerPixel];
    bool overflow;

    void clear()
    {
        std::fill(&opaque[0][0], &opaque[0][0] + gridSize * gridSize, false);
        std::fill(&count[0][0], &count[0][0] + gridSize * gridSize, uint8_t{0});
        overflow = false;
    }
    void full(int x, int y)
    {
        opaque[y][x] = true;
        count[y][x] = 0;
    }
    // SDL_gfx's pixel of alpha: all of it, nothing at 0, else over what is there.
    void put(int x, int y, Uint32 alpha)
    {
        if (alpha == 255) {
            full(x, y);
            return;
        }
        if (alpha == 0 || opaque[y][x]) return;
        if (count[y][x] == alphasPerPixel) {
            overflow = true;
            return;
        }
        alphas[y][x][count[y][x]++] = static_cast<uint8_t>(alpha);
    }
    // Every row of a stamp's edges is wanted.
    static constexpr int firstRow() { return std::numeric_limits<int>::min(); }
    static constexpr int lastRow() { return std::numeric_limits<int>::max(); }
    void column(int x, int y1, int y2)
    {
        for (int y = y1; y <= y2; ++y) full(x, y);
    }
    void row(int x1, int x2, int y)
    {
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) full(x, y);
    }
};

// What fillPolygon fills of four corners that lie well within the clip rectangle.
void gatherFill(Grid& g, const int* xs, const int* ys)
{
    int16_t sx[4], sy[4];
    for (int i = 0; i < 4; ++i) {
        sx[i] = static_cast<int16_t>(xs[i]);
        sy[i] = static_cast<int16_t>(ys[i]);
    }
    const int miny = *std::min_element(ys, ys + 4), maxy = *std::max_element(ys, ys + 4);
    if (isUprightRectangle(sx, sy)) {
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        if (!uprightFill(sx, sy, x0, x1, y0, y1)) return;
        for (int y = miny; y <= maxy; ++y) {
            for (int x = x0; x <= x1; ++x) g.full(x, y);
        }
        return;
    }
    const FillEdges edges = fillEdges(sx, sy, 4);
    for (int y = miny; y <= maxy; ++y) {
        int ints[FillEdges::maxCorners];
        const int count = rowCrossings(edges, y, ints);
        for (int i = 0; i + 1 < count; i += 2) {
            int xa = roundFixed(ints[i] + 1);
            int xb = roundFixed(ints[i + 1] - 1);
            if (xa > xb) std::swap(xa, xb);
            for (int x = xa; x <= xb; ++x) g.full(x, y);
        }
    }
}

// Builds the stamp of faces whose corners are given from the first corner of the box.
Stamp buildStamp(uint64_t key, const int16_t (*xs)[4], const int16_t (*ys)[4], int count, int originX, int originY)
{
    static Grid grid;
    grid.clear();
    for (int f = 0; f < count; ++f) {
        int lx[4], ly[4];
        for (int i = 0; i < 4; ++i) {
            lx[i] = xs[f][i] - originX + gridOrigin;
            ly[i] = ys[f][i] - originY + gridOrigin;
        }
        gatherFill(grid, lx, ly);
        if (fillCoversOutline(xs[f], ys[f], Rgba{0, 0, 0, 255})) continue;
        // What outlinePolygon paints of each edge in its order, without its end point: the corners lie
        // well within the clip rectangle.
        for (int i = 0; i < 4; ++i) wuEdge(grid, lx[i], ly[i], lx[(i + 1) % 4], ly[(i + 1) % 4]);
    }
    Stamp s{key, static_cast<uint32_t>(boxStamps.ops.size()), 0, !grid.overflow, 0, 0, 0, 0};
    if (!s.usable) return s;
    bool any = false;
    for (int y = 0; y < gridSize; ++y) {
        const int8_t dy = static_cast<int8_t>(y - gridOrigin);
        bool inRow = false;
        for (int x = 0; x < gridSize; ++x) {
            const int8_t dx = static_cast<int8_t>(x - gridOrigin);
            int end = x;
            if (grid.opaque[y][x]) {
                while (end + 1 < gridSize && grid.opaque[y][end + 1]) ++end;
                boxStamps.ops.push_back(StampOp{dx, dy, static_cast<uint8_t>(end - x + 1), true});
            } else {
                for (int k = 0; k < grid.count[y][x]; ++k) boxStamps.ops.push_back(StampOp{dx, dy, grid.alphas[y][x][k], false});
                if (grid.count[y][x] == 0) continue;
            }
            const int8_t endX = static_cast<int8_t>(end - gridOrigin);
            s.left = any || inRow ? std::min(s.left, dx) : dx;
            s.right = any || inRow ? std::max(s.right, endX) : endX;
            x = end;
            inRow = true;
        }
        if (inRow) {
            if (!any) s.top = dy;
            s.bottom = dy;
            any = true;
        }
    }
    s.count = static_cast<uint16_t>(boxStamps.ops.size() - s.first);
    return s;
}

bool plainThirtyTwoBit(const SDL_PixelFormat* f)
{
    return f->BytesPerPixel == 4 && f->palette == nullptr && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
           (f->Amask == 0 || f->Aloss == 0);
}

// The surface's channels, read once per stamp: a pixel written could otherwise be the format's own
// memory for all the compiler knows, and every mask would be read again for every pixel.
struct Channels {
    Uint32 rmask, gmask, bmask, amask;
    int rshift, gshift, bshift, ashift;
};

// The colour over the old pixel by alpha, as SDL_gfx's pixel blends it.
Uint32 blend(Uint32 dc, Uint32 colour, Uint32 alpha, const Channels& f)
{
    auto channel = [&](Uint32 mask, int shift) {
        return ((dc & mask) + (((((colour & mask) - (dc & mask)) >> shift) * alpha >> 8) << shift)) & mask;
    };
    Uint32 out = channel(f.rmask, f.rshift) | channel(f.gmask, f.gshift) | channel(f.bmask, f.bshift);
    if (f.amask != 0) out |= (dc & f.amask) | ((raisedAlpha[alpha] << f.ashift) & f.amask);
    return out;
}

// Paints the stamp whose ops are p.left of them from p.item on, with its first corner at
// (p.xs[0], p.ys[0]), within rows [firstRow, lastRow].
void paintStampRows(SDL_Surface* surface, const BandPaint& p, int firstRow, int lastRow)
{
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0) return;
    const SDL_PixelFormat* f = surface->format;
    const Channels channels{f->Rmask, f->Gmask, f->Bmask, f->Amask, f->Rshift, f->Gshift, f->Bshift, f->Ashift};
    const Uint32 full = p.pixel, colour = p.outlinePixel;
    Uint32* pixels = static_cast<Uint32*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    const StampOp* op = boxStamps.ops.data() + p.item;
    const StampOp* end = op + p.left;
    const int x0 = p.xs[0], y0 = p.ys[0];
    for (; op != end && y0 + op->dy < firstRow; ++op) {
    }
    for (; op != end && y0 + op->dy <= lastRow; ++op) {
        Uint32* q = pixels + (y0 + op->dy) * pitch + x0 + op->dx;
        if (op->run) {
            for (int i = 0; i < op->value; ++i) q[i] = full;
        } else {
            *q = blend(*q, colour, op->value, channels);
        }
    }
    if (locked) SDL_UnlockSurface(surface);
}

}  // namespace

bool stampKey(const int* px, const int* py, unsigned shownMask, uint64_t& key)
{
    const SDL_Surface* surface = display.screen;
    if (!boxStamps.enabled || surface == nullptr || !plainThirtyTwoBit(surface->format)) return false;
    const SDL_Rect& clip = surface->clip_rect;
    const int minX = std::min({px[0], px[1], px[2], px[3]}), maxX = std::max({px[0], px[1], px[2], px[3]});
    const int minY = std::min({py[0], py[1], py[2], py[3]}), maxY = std::max({py[0], py[1], py[2], py[3]});
    if (minX < clip.x + clipMargin || maxX > clip.x + clip.w - 1 - clipMargin || minY < clip.y + clipMargin ||
        maxY > clip.y + clip.h - 1 - clipMargin || maxX - minX > reach || maxY - minY > reach) {
        return false;
    }
    uint64_t k = shownMask;
    for (int i = 1; i < 4; ++i) {
        k = (k << 10) | static_cast<uint64_t>((px[i] - px[0] + 16) << 5 | (py[i] - py[0] + 16));
    }
    key = k;
    return true;
}

int32_t findStamp(uint64_t key)
{
    const std::vector<uint64_t>& slots = boxStamps.slots;
    if (slots.empty()) return -1;
    for (std::size_t at = slotOf(key);; at = (at + 1) & (slotCount - 1)) {
        const uint64_t held = slots[at];
        if (held == 0) return -1;
        if (held >> 16 == key) return static_cast<int32_t>((held & 0xFFFF) - 1);
    }
}

int32_t addStamp(uint64_t key, const int16_t (*xs)[4], const int16_t (*ys)[4], int count, int originX, int originY)
{
    std::vector<uint64_t>& slots = boxStamps.slots;
    if (slots.empty()) slots.assign(slotCount, 0);
    if (boxStamps.stamps.size() >= maxStamps) return -1;
    std::size_t at = slotOf(key);
    while (slots[at] != 0) at = (at + 1) & (slotCount - 1);
    boxStamps.stamps.push_back(buildStamp(key, xs, ys, count, originX, originY));
    slots[at] = key << 16 | boxStamps.stamps.size();
    return static_cast<int32_t>(boxStamps.stamps.size() - 1);
}

bool paintStamp(int32_t index, int originX, int originY, Rgba colour)
{
    const Stamp& s = boxStamps.stamps[static_cast<std::size_t>(index)];
    if (!s.usable) return false;
    if (s.count == 0) return true;
    SDL_Surface* surface = display.screen;
    BandPaint p{};
    p.xs[0] = static_cast<int16_t>(originX);
    p.ys[0] = static_cast<int16_t>(originY);
    // The colour mapped as the faces would map it, once for a run of boxes in one colour; a surface's
    // format is known by its masks, which on whole 8-bit channels in 32 bits give its shifts too.
    static Uint32 mappedMasks[4] = {0, 0, 0, 0};
    static Rgba mappedColour{0, 0, 0, 0};
    static Uint32 mappedFull = 0, mappedOutline = 0;
    const SDL_PixelFormat* f = surface->format;
    const Uint32 masks[4] = {f->Rmask, f->Gmask, f->Bmask, f->Amask};
    if (!std::equal(masks, masks + 4, mappedMasks) || !(colour == mappedColour)) {
        std::copy(masks, masks + 4, mappedMasks);
        mappedColour = colour;
        mappedFull = fillPixel(surface, colour);
        mappedOutline = outlinePixel(surface, colour);
    }
    p.pixel = mappedFull;
    p.outlinePixel = mappedOutline;
    p.painter = paintStampRows;
    p.item = s.first;
    p.left = s.count;
    paintOwn(surface, p, originX + s.left, originX + s.right, originY + s.top, originY + s.bottom);
    return true;
}

void clearStamps()
{
    // A kept frame's record tells stamps by where their pieces are, which may now be another's.
    forgetFrames();
    boxStamps.stamps.clear();
    boxStamps.ops.clear();
    boxStamps.slots.clear();
}
