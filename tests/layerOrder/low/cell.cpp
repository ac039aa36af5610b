/*
 * Returns x unchanged as the colour, for negative values too.
 */
#include "low/cell.hpp"

int cellColour(int x) { return x; }
