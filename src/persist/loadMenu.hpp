#pragma once
// The load menu: one row per save, with its age and score, and a delete button under each.
#include <cstdint>
#include <string>
#include "persist/saveFile.hpp"
#include "ui/screens.hpp"

inline constexpr char16_t timeUnitWords[7][50] = {
    u"másodperccel", u"perccel", u"órával", u"nappal", u"héttel", u"hónappal", u"évvel",
};
inline constexpr char16_t deleteSaveText[] = u"Törlés";
inline constexpr char16_t damagedSaveText[] = u"Hibás mentés";

struct LoadMenu {
    int failedSlot = -1;          // the slot whose load failed while the menu is open
    int64_t failedStamp = 0;      // its time stamp then, so a newer save in that slot is not marked
    int64_t shownTimes[saveSlotCount] = {};   // the time stamps of the last frame's rows
};
extern LoadMenu loadMenu;

// The count and the band (index into timeUnitWords) of an age in seconds.
void ageBand(long long age, long long& count, int& band);
// "<count> <word> ezelőtti mentés, <score> ponttal" for a save of that age.
std::u16string saveRowLabel(long long age, int32_t score);
// Draws the load menu with its particles; the rows are those of a fresh scan of the slots.
void drawLoadMenu();
// A click on the load menu: BackChosen for the back button; loads a row (SaveLoaded when it loaded)
// or deletes one.
ScreenEvent clickLoadMenu();
// The menu is left: a failed load is no longer marked.
void forgetFailedLoad();

struct ScreenUnit;
// The load menu as a screen.
extern const ScreenUnit loadMenuUnit;
