/*
 * Lists the used save slots with their age and score, and loads or deletes the one clicked. Each
 * draw scans the slots again, and a click relies on the flags and time stamps that the draw left
 * behind, so a draw has to come first. A load that fails is remembered in loadMenu as a slot and
 * its stamp; later draws show that row as damaged until the slot is emptied, its stamp changes or
 * the failure is forgotten.
 */
#include "persist/loadMenu.hpp"
#include "ui/screenUnit.hpp"

#include <climits>
#include <cstdio>
#include <ctime>

#include "persist/saveFile.hpp"
#include "render/particles.hpp"
#include "ui/helpScreen.hpp"
#include "ui/layout.hpp"
#include "ui/text.hpp"
#include "world/settings.hpp"

LoadMenu loadMenu;

namespace {

struct AgeBand {
    long long upper;     // ages below this fall in the band
    long long divisor;
};
// A month is 30 days and a year 365; the last band has no upper limit.
constexpr AgeBand ageBands[7] = {
    {60, 1}, {3600, 60}, {86400, 3600}, {604800, 86400}, {2592000, 604800}, {31536000, 2592000}, {0, 31536000},
};

void appendNumber(std::u16string& out, long long v)
{
    char buf[24];
    int n = std::snprintf(buf, sizeof buf, "%lld", v);
    for (int i = 0; i < n; ++i) out.push_back(char16_t(buf[i]));
}

// Row k of the used slots and the delete button under it.
ClickTarget rowTarget(int k) { return {50, 10 + 15 * k, 25, 3}; }
ClickTarget deleteTarget(int k) { return {50, rowTarget(k).cy + 5, 25, 2}; }

// A hand-edited time stamp may lie anywhere in 64 bits: the age saturates instead of wrapping.
long long ageSince(long long now, long long stamp)
{
    long long age = 0;
    // The subtraction can overflow only when the signs differ, so the stamp's sign gives the
    // direction: a negative stamp is immensely old, a positive one immensely far ahead.
    if (__builtin_sub_overflow(now, stamp, &age)) return stamp < 0 ? LLONG_MAX : LLONG_MIN;
    return age;
}

}  // namespace

// Takes the first band whose limit lies above the age, with the last as fallback, then divides,
// dropping the remainder: 7200 is not below 60 or 3600 but is below 86400, so it gives count 2 in
// band 2. A negative age lands in band 0 unchanged.
void ageBand(long long age, long long& count, int& band)
{
    band = 6;
    for (int b = 0; b < 6; ++b) {
        if (age < ageBands[b].upper) {
            band = b;
            break;
        }
    }
    count = age / ageBands[band].divisor;
}

std::u16string saveRowLabel(long long age, int32_t score)
{
    long long count = 0;
    int band = 0;
    ageBand(age, count, band);
    std::u16string label;
    appendNumber(label, count);
    label += u" ";
    label += timeUnitWords[band];
    label += u" ezelőtti mentés, ";
    appendNumber(label, score);
    label += u" ponttal";
    return label;
}

void drawLoadMenu()
{
    int64_t times[saveSlotCount] = {};
    int32_t scores[saveSlotCount] = {};
    bool readable[saveSlotCount] = {};
    scanSaveSlots(times, scores, readable);
    if (loadMenu.failedSlot >= 0 && !saveSlots.saveSlotUsed[loadMenu.failedSlot]) loadMenu.failedSlot = -1;

    // k counts rows and n counts slots: with slot 0 unused, a used slot 1 is drawn as row 0.
    int k = 0;
    for (int n = 0; n < saveSlotCount; ++n) {
        if (!saveSlots.saveSlotUsed[n]) continue;
        loadMenu.shownTimes[n] = times[n];
        // The stamp must match too, so a slot saved again with another stamp loses the damaged
        // mark.
        const bool failed = n == loadMenu.failedSlot && times[n] == loadMenu.failedStamp;
        if (!readable[n] || failed) {
            drawMenuItem(damagedSaveText, rowTarget(k));
        } else {
            const long long age = ageSince(static_cast<long long>(std::time(nullptr)), times[n]);
            drawMenuItem(saveRowLabel(age, scores[n]).c_str(), rowTarget(k));
        }
        drawMenuItem(deleteSaveText, deleteTarget(k));
        ++k;
    }
    drawBackButton();
    drawMenuParticles();
}

void forgetFailedLoad()
{
    loadMenu.failedSlot = -1;
}

ScreenEvent clickLoadMenu()
{
    if (backButtonClicked() == ScreenEvent::BackChosen) return ScreenEvent::BackChosen;
    // The rows use the flags of the last scan, as the drawing did; the targets do not overlap.
    ScreenEvent event = ScreenEvent::None;
    int k = 0;
    for (int n = 0; n < saveSlotCount; ++n) {
        if (!saveSlots.saveSlotUsed[n]) continue;
        if (hitTest(rowTarget(k))) {
            if (loadGame(gameSettings, n)) {
                loadMenu.failedSlot = -1;
                event = ScreenEvent::SaveLoaded;
            } else {
                loadMenu.failedSlot = n;
                loadMenu.failedStamp = loadMenu.shownTimes[n];
            }
        }
        if (hitTest(deleteTarget(k))) {
            deleteSave(n);
            if (loadMenu.failedSlot == n) loadMenu.failedSlot = -1;
        }
        // Advanced even after a delete, so the rows below are still tested where they were drawn.
        ++k;
    }
    return event;
}

namespace {
constexpr ScreenEvent reports[] = {ScreenEvent::BackChosen, ScreenEvent::SaveLoaded};
}  // namespace

const ScreenUnit loadMenuUnit{
    .backdrop = Backdrop::MenuParticles,
    .clear = FrameClear::Bands,
    .draw = [](const TickInput&) { drawLoadMenu(); },
    .click = clickLoadMenu,
    .reports = reports,
};
