#pragma once
// Wu's anti-aliased line as SDL_gfx steps it: 8-bit weights from a 32-bit error accumulator. The
// outlines blend what it lays into a surface, the box stamps gather it into a grid; both must lay the
// same alphas at the same pixels in the same order, so the stepping is written once, here, and what a
// pixel gets is the caller's.
#include <algorithm>
#include <cstdint>
#include <utility>

namespace wu_line {

// How often the error accumulator wraps in its first steps: every step when the adjustment is 0
// (a diagonal, whose adjustment overflows to 0 and compares as a wrap each time), else once per
// 2^32 added.
inline int carries(int steps, std::uint32_t erradj)
{
    if (erradj == 0) return steps;
    return static_cast<int>((static_cast<std::uint64_t>(steps) * erradj) >> 32);
}

}  // namespace wu_line

// One edge from (x1, y1) to (x2, y2), without its end point, handed to paint pixel by pixel in
// SDL_gfx's order, as
//   paint.put(x, y, alpha)    one pixel at alpha out of 255 (255 for the first one, which lies on
//                             the line; the others are SDL_gfx's weights of an opaque colour),
//   paint.column(x, y1, y2)   an upright edge, y1 <= y2, both rows included, opaque,
//   paint.row(x1, x2, y)      a level edge, both ends included, in either order, opaque.
// Only the rows paint.firstRow() to paint.lastRow() are wanted: the steps whose rows all lie above
// them are taken at once and the stepping ends below them, but the pixels of the steps between may
// still fall outside them, and paint cuts those itself. Every pixel wanted is handed over exactly as
// the whole edge would hand it. The rows are asked of paint where they are used, so that the
// outlines read them from their pen as they need them rather than holding them in registers the
// blend wants; in line, so that paint's pixel is in line in the loops.
template <class Paint>
[[gnu::always_inline]] inline void wuEdge(Paint& paint, int x1, int y1, int x2, int y2)
{
    int xx0 = x1, yy0 = y1, xx1 = x2, yy1 = y2;
    if (yy0 > yy1) {
        std::swap(xx0, xx1);
        std::swap(yy0, yy1);
    }
    int dx = xx1 - xx0;
    int dy = yy1 - yy0;
    int xdir = 1;
    if (dx < 0) {
        xdir = -1;
        dx = -dx;
    }
    if (dx == 0) {
        if (dy > 0) {
            paint.column(x1, yy0, yy0 + dy);
        } else {
            paint.put(x1, y1, 255);
        }
        return;
    }
    if (dy == 0) {
        paint.row(xx0, xx0 + xdir * dx, y1);
        return;
    }
    paint.put(x1, y1, 255);
    std::uint32_t erracc = 0;
    if (dy > dx) {
        const std::uint32_t erradj = ((static_cast<std::uint32_t>(dx) << 16) / static_cast<std::uint32_t>(dy)) << 16;
        // Step k paints row yy0 + k: the steps above the first row wanted are taken at once.
        const int skipped = paint.firstRow() > yy0 + 1 ? std::min(paint.firstRow() - (yy0 + 1), dy - 1) : 0;
        const std::uint64_t total = static_cast<std::uint64_t>(skipped) * erradj;
        xx0 += xdir * wu_line::carries(skipped, erradj);
        erracc = static_cast<std::uint32_t>(total);
        yy0 += skipped;
        dy -= skipped;
        int x0pxdir = xx0 + xdir;
        while (--dy) {
            if (yy0 >= paint.lastRow()) break;   // the rows only go down from here
            const std::uint32_t before = erracc;
            erracc += erradj;
            if (erracc <= before) {
                xx0 = x0pxdir;
                x0pxdir += xdir;
            }
            ++yy0;
            const std::uint32_t wgt = (erracc >> 24) & 255;
            paint.put(xx0, yy0, (255 * (255 - wgt)) >> 8);
            paint.put(x0pxdir, yy0, (255 * wgt) >> 8);
        }
    } else {
        const std::uint32_t erradj = ((static_cast<std::uint32_t>(dy) << 16) / static_cast<std::uint32_t>(dx)) << 16;
        // Step k paints rows yy0 + carries(k) and the one below: the steps whose rows are all
        // above the first row wanted are taken at once.
        const int below = paint.firstRow() > yy0 + 1 ? paint.firstRow() - (yy0 + 1) : 0;   // carries to reach it
        int skipped = 0;
        if (below > 0) {
            const std::uint64_t needed =
                erradj == 0 ? static_cast<std::uint64_t>(below)
                            : ((static_cast<std::uint64_t>(below) << 32) + erradj - 1) / erradj;
            skipped = static_cast<int>(std::min<std::uint64_t>(needed - 1, static_cast<std::uint64_t>(dx - 1)));
        }
        yy0 += wu_line::carries(skipped, erradj);
        xx0 += xdir * skipped;
        erracc = static_cast<std::uint32_t>(static_cast<std::uint64_t>(skipped) * erradj);
        dx -= skipped;
        int y0p1 = yy0 + 1;
        while (--dx) {
            if (yy0 > paint.lastRow()) break;   // the rows only go down from here
            const std::uint32_t before = erracc;
            erracc += erradj;
            if (erracc <= before) {
                yy0 = y0p1;
                ++y0p1;
            }
            xx0 += xdir;
            const std::uint32_t wgt = (erracc >> 24) & 255;
            paint.put(xx0, yy0, (255 * (255 - wgt)) >> 8);
            paint.put(xx0, y0p1, (255 * wgt) >> 8);
        }
    }
}
