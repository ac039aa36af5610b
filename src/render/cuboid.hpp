#pragma once
// A cuboid as the drawing takes it: position, size, the three face colours and which faces to paint.
#include "base/rgba.hpp"

struct Box {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float sizeX = 0.0f, sizeY = 0.0f, sizeZ = 0.0f;
    Rgba top{0, 0, 0, 0};
    Rgba front{0, 0, 0, 0};
    Rgba side{0, 0, 0, 0};
    bool present = false;
};

struct BoxFaces {
    bool bottom = true, left = true, right = true, top = true, front = true;
};
