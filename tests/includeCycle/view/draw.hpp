#pragma once
// The drawing reads the rule.
#include "game/rule.hpp"
