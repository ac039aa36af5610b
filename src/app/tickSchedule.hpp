#pragma once
// The ticks' own timetable, for a thread that counts each wait from when it woke up (the game's
// ticks' thread; SDL 2's timer did the same), which turns a steady 20 ms into about 49.4 ticks a
// second: each wait runs to the next due time instead of the plain interval.
#include <cstdint>

struct TickSchedule {
    uint32_t interval = 0;   // ms between ticks
    uint32_t due = 0;        // platform ms at which the tick being posted (before the first: the first) is due
};

// Whether the running SDL 1.2 is sdl12-compat (version 1.2.50 and later), whose timer drifts.
bool timerDrifts(unsigned major, unsigned minor, unsigned patch);
// Starts the timetable at now: the first tick is due one interval later.
void startTickSchedule(TickSchedule& schedule, uint32_t interval, uint32_t now);
// Called as a tick is posted at now: the wait to the next tick's due time, never 0 (SDL 2 stops a
// timer that returns 0). A tick that comes a whole interval or more behind starts the timetable
// again from now instead of catching up.
uint32_t nextTickWait(TickSchedule& schedule, uint32_t now);
