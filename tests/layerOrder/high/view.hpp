#pragma once
// A unit of the upper layer; including the lower one is allowed.
#include "low/cell.hpp"

void drawView();
