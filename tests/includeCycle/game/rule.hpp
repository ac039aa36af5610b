#pragma once
// A rule that calls into the step.
#include <vector>
#include "game/step.hpp"
