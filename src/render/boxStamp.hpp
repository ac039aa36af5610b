#pragma once
// Small boxes of one colour painted from stamps: what their faces' fills and outlines paint, worked
// out once per shape and kept. Shapes repeat from frame to frame (the same particle sizes at the same
// depths), and a stamp paints a box's few pixels without the faces' edge arithmetic.
#include <SDL.h>
#include <cstdint>
#include <vector>
#include "base/rgba.hpp"

// One pixel of a stamp, from the box's first corner: the full colour, or the colour over the old
// pixel by alpha (1 to 254); a pixel some alphas reach but no opaque paint has them in painting order.
struct StampOp {
    int8_t dx, dy;
    uint8_t alpha;
};

struct Stamp {
    uint64_t key;      // the shape: the corners from the first and the faces painted
    uint32_t first;    // its ops in BoxStamps::ops, by row from the top
    uint16_t count;
    bool usable;       // false for a shape a stamp cannot hold, which is painted face by face
    int8_t top, bottom;   // its rows from the first corner's
};

struct BoxStamps {
    bool enabled = true;          // false paints every box face by face
    std::vector<Stamp> stamps;    // never moved nor dropped while a frame may still paint them
    std::vector<StampOp> ops;
    std::vector<uint32_t> slots;  // open addressing over the keys: stamp index + 1, 0 for none
};
extern BoxStamps boxStamps;

// Paints, from a stamp, the faces (count of them, in painting order, each four corners as paintFace
// takes them, enabled in faceMask by their Face value) of the box whose corners are px and py as
// projectColumns and projectRows give them, all in colour, onto the screen (in bands while they are
// being recorded), exactly as paintFace of each in turn would. False, with nothing painted, where a
// stamp cannot stand in: a box not small, near the clip rectangle's border, a colour not opaque, a
// surface not of whole 8-bit channels in 32 bits, or a shape the stamp cannot hold.
bool paintStamped(const int* px, const int* py, unsigned faceMask, const int16_t (*xs)[4], const int16_t (*ys)[4],
                  int count, Rgba colour);
// Drops every stamp; only between frames, when nothing recorded still refers to one.
void clearStamps();
