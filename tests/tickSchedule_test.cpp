#include <gtest/gtest.h>
#include <cstdint>
#include "app/tickSchedule.hpp"

TEST(TickSchedule, OnlySdl12CompatsTimerIsKeptOnATimetable)
{
    struct Case {
        unsigned major, minor, patch;
        bool drifts;
    };
    for (const Case& c : {Case{1, 2, 15, false}, Case{1, 2, 14, false}, Case{1, 2, 50, true}, Case{1, 2, 60, true},
                          Case{1, 2, 68, true}, Case{1, 3, 0, false}, Case{2, 0, 60, false}}) {
        EXPECT_EQ(timerDrifts(c.major, c.minor, c.patch), c.drifts) << c.major << '.' << c.minor << '.' << c.patch;
    }
}

namespace {

// When SDL 2's timer thread posts the 500th tick, in ms after start. The thread wakes `late` ms after
// a timer's scheduled time (its wait rounds up to whole ms) and schedules the next call at its
// wake-up time plus what the callback returned: nextTickWait with a timetable, else the interval.
uint32_t fiveHundredthTick(uint32_t start, const int* late, int lateCount, bool keepSchedule)
{
    TickSchedule schedule;
    startTickSchedule(schedule, 20, start);
    uint32_t scheduled = start + 20;
    uint32_t wake = start;
    for (int k = 0; k < 500; ++k) {
        wake = scheduled + static_cast<uint32_t>(late[k % lateCount]);
        scheduled = wake + (keepSchedule ? nextTickWait(schedule, wake) : 20u);
    }
    return wake - start;
}

}  // namespace

TEST(TickSchedule, ATimerThatWakesLateStillGivesFiftyTicksASecond)
{
    const int oneMs[] = {1};
    const int mixed[] = {0, 1, 1, 0, 2, 1};
    // Without the timetable the lateness adds up: 500 ticks take 10.5 s.
    EXPECT_EQ(fiveHundredthTick(1000, oneMs, 1, false), 10500u);
    for (const uint32_t start : {1000u, 0xFFFFF000u}) {   // the second start crosses the 32-bit wrap
        EXPECT_EQ(fiveHundredthTick(start, oneMs, 1, true), 10001u) << start;
        EXPECT_EQ(fiveHundredthTick(start, mixed, 6, true), 10001u) << start;   // the 500th is one of the 1 ms late
    }
}

TEST(TickSchedule, WaitsForTheNextDueTimeAndStartsOverAfterAStall)
{
    TickSchedule schedule;
    startTickSchedule(schedule, 20, 100);   // first tick due at 120
    EXPECT_EQ(nextTickWait(schedule, 121), 19u);   // 1 ms late: the next is due at 140
    EXPECT_EQ(nextTickWait(schedule, 140), 20u);
    EXPECT_EQ(nextTickWait(schedule, 159), 21u);   // 1 ms early
    // The tick due at 180 comes at 205: the next due time (200) has passed, so the timetable
    // starts again from 205 rather than posting ticks back to back.
    EXPECT_EQ(nextTickWait(schedule, 205), 20u);
    EXPECT_EQ(nextTickWait(schedule, 226), 19u);
    EXPECT_EQ(schedule.due, 245u);
}

TEST(TickSchedule, NeverAsksForAWaitOfZero)
{
    // SDL 2 cancels a timer whose callback returns 0, and the game would tick no more. A tick that
    // comes just as the next one falls due is the edge: the timetable starts again instead.
    TickSchedule schedule;
    startTickSchedule(schedule, 20, 100);          // first tick due at 120
    EXPECT_EQ(nextTickWait(schedule, 140), 20u);   // the next was due at 140, this very moment
    EXPECT_EQ(schedule.due, 160u);
    EXPECT_EQ(nextTickWait(schedule, 179), 1u);    // the last whole ms of waiting is kept
}
