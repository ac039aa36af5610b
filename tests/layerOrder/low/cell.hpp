#pragma once
// A unit of the lower layer that reaches up: the layer check must name this include.
#include "high/view.hpp"

int cellColour(int x);
