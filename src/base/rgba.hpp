#pragma once
// The program's own colours: one byte per channel, opaque at a = 255.
#include <cstdint>

struct Rgba {
    uint8_t r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
