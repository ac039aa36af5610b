#pragma once
// The load menu: one row per save, with its age and score, and a delete button under each.

inline constexpr char16_t timeUnitWords[7][50] = {
    u"másodperccel", u"perccel", u"órával", u"nappal", u"héttel", u"hónappal", u"évvel",
};

struct LoadMenu {
    int failedSlot = -1;   // the slot whose load failed while the menu is open
};
extern LoadMenu loadMenu;

// The count and the band (index into timeUnitWords) of an age in seconds.
void ageBand(long long age, long long& count, int& band);
// Draws the load menu and advances its particles by ms.
void drawLoadMenu(int ms);
// A click on the load menu: back, load a row or delete one.
void clickLoadMenu();
