#pragma once
// The load menu: one row per save, with its age and score, and a delete button under each.
#include <cstdint>
#include <string>

inline constexpr char16_t timeUnitWords[7][50] = {
    u"másodperccel", u"perccel", u"órával", u"nappal", u"héttel", u"hónappal", u"évvel",
};
inline constexpr char16_t deleteSaveText[] = u"Törlés";
inline constexpr char16_t damagedSaveText[] = u"Hibás mentés";

struct LoadMenu {
    int failedSlot = -1;          // the slot whose load failed while the menu is open
    int64_t failedStamp = 0;      // its time stamp then, so a newer save in that slot is not marked
    int64_t shownTimes[5] = {};   // the time stamps of the last frame's rows
};
extern LoadMenu loadMenu;

// The count and the band (index into timeUnitWords) of an age in seconds.
void ageBand(long long age, long long& count, int& band);
// "<count> <word> ezelőtti mentés, <score> ponttal" for a save of that age.
std::u16string saveRowLabel(long long age, int32_t score);
// Draws the load menu and advances its particles by ms.
void drawLoadMenu(int ms);
// A click on the load menu: back, load a row or delete one.
void clickLoadMenu();
// Back to the main menu; a failed load is no longer marked.
void leaveLoadMenu();
