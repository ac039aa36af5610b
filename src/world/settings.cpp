#include "world/settings.hpp"
// placeholder: not built yet
GameSettings gameSettings;
float gravityFromSetting(int32_t) { return 0.0f; }
