/*
 * Defines the one display object that the header declares extern.
 */
#include "base/display.hpp"

Display display;
