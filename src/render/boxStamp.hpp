#pragma once
// Small boxes of one colour painted from stamps: what their faces' fills and outlines paint, worked
// out once per shape and kept. Shapes repeat from frame to frame (the same particle sizes at the same
// depths), and a stamp paints a box's few pixels without the faces' edge arithmetic.
#include <SDL.h>
#include <cstdint>
#include <vector>
#include "base/rgba.hpp"

// One piece of a stamp, from the box's first corner: a run of value pixels in the full colour from
// (dx, dy) rightward, or the pixel (dx, dy) with the colour over it by alpha value (1 to 254). A pixel
// some alphas reach but no opaque paint has them in painting order.
struct StampOp {
    int8_t dx, dy;
    uint8_t value;
    bool run;
};

struct Stamp {
    uint64_t key;      // the shape: the corners from the first and the faces painted
    uint32_t first;    // its ops in BoxStamps::ops, by row from the top
    uint16_t count;
    bool usable;       // false for a shape a stamp cannot hold, which is painted face by face
    int8_t top, bottom;   // its rows from the first corner's
    int8_t left, right;   // its columns from the first corner's
};

struct BoxStamps {
    bool enabled = true;          // false paints every box face by face
    std::vector<Stamp> stamps;    // never moved nor dropped while a frame may still paint them
    std::vector<StampOp> ops;
    std::vector<uint64_t> slots;  // open addressing over the keys: key << 16 | (stamp index + 1), 0 for none
};
extern BoxStamps boxStamps;

// The key of the shape of a box whose corners are px and py as projectColumns and projectRows give
// them, with the faces shownMask enables (by their Face value) facing the eye, to be painted onto
// the screen in one opaque colour; false where a stamp cannot stand in: a box not small, near the
// clip rectangle's border, or a surface not of whole 8-bit channels in 32 bits.
bool stampKey(const int* px, const int* py, unsigned shownMask, uint64_t& key);
// The stamp of key, or -1 when none is kept.
int32_t findStamp(uint64_t key);
// Keeps the stamp of key: what the faces (count of them, in painting order, each four corners as
// paintFace takes them) paint, from the first corner (originX, originY). -1 when the kept stamps are
// all there may be.
int32_t addStamp(uint64_t key, const int16_t (*xs)[4], const int16_t (*ys)[4], int count, int originX, int originY);
// Paints stamp index in colour with its first corner at (originX, originY) onto the screen (in bands
// while they are being recorded), exactly as paintFace of each of its faces in turn would; false,
// with nothing painted, for a shape a stamp cannot hold.
bool paintStamp(int32_t index, int originX, int originY, Rgba colour);
// Drops every stamp; only between frames, when nothing recorded still refers to one.
void clearStamps();
