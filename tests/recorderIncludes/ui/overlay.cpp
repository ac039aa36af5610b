#include "render/rec.hpp"
