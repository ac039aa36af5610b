/*
 * Holds the shared settings and scales gravity: 450 becomes 0.000045 cells per ms squared.
 */
#include "world/settings.hpp"

GameSettings gameSettings;

float gravityFromSetting(int32_t gravity)
{
    return static_cast<float>(static_cast<double>(gravity) / 1e7);
}
