#pragma once
// The settings from which the next world is built, and the one table that says, for each, what the
// settings screen, the clamping and the save format need of it.
#include <cstdint>

struct GameSettings {
    int32_t worldWidth = 2000;     // columns
    int32_t worldHeight = 2000;    // rows
    int32_t particleDensity = 3;   // particles per column, percent of the world height
    int32_t gravity = 450;         // 1e-7 cells per ms squared
    int32_t enemyInterval = 6000;  // ms between enemies at the start of a game
};
extern GameSettings gameSettings;

// One setting. Its default is its field's own initialiser above (the record stays an aggregate);
// settingDefault reads it.
struct Setting {
    const char* name;              // the field's name, as tests and the layout dump call it
    const char16_t* label;         // above its slider
    int32_t min;                   // the slider's ends; a drag is clamped to them
    int32_t max;
    int32_t GameSettings::*field;
    int saveItem;                  // its item in a save's header; item 0 is the time stamp
    int32_t loadMin;               // a save whose value lies outside these is refused: they keep the
    int32_t loadMax;               // next new game within memory and the physics sane
};

// In the order of the sliders, top to bottom.
inline constexpr Setting settingTable[] = {
    {"worldWidth", u"Világ szélessége", 10, 3000, &GameSettings::worldWidth, 1, 3, 3000},
    {"worldHeight", u"Világ magassága", 20, 3000, &GameSettings::worldHeight, 2, 5, 3000},
    {"particleDensity", u"Részecskék száma", 0, 50, &GameSettings::particleDensity, 3, 0, 100},
    {"gravity", u"Gravitáció", 150, 800, &GameSettings::gravity, 4, 50, 2000},
    {"enemyInterval", u"Ellenségek közti idő", 2000, 20000, &GameSettings::enemyInterval, 5, 100, 3600000},
};
inline constexpr int settingCount = static_cast<int>(sizeof settingTable / sizeof settingTable[0]);

// The row of the setting that edits field.
constexpr const Setting& settingOf(int32_t GameSettings::*field)
{
    for (const Setting& setting : settingTable)
        if (setting.field == field) return setting;
    return settingTable[0];   // not reached for a field of the table
}
// The value a fresh settings record holds for setting.
constexpr int32_t settingDefault(const Setting& setting) { return GameSettings{}.*setting.field; }
// The gravity setting as cells per ms squared, stored as single precision.
float gravityFromSetting(int32_t gravity);
