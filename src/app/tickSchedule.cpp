#include "app/tickSchedule.hpp"

bool timerDrifts(unsigned major, unsigned minor, unsigned patch)
{
    // Classic SDL ended at 1.2.15; its timer keeps its own phase and rounds any other interval to
    // 10 ms, so it is given the plain interval.
    return major == 1 && minor == 2 && patch >= 50;
}

void startTickSchedule(TickSchedule& schedule, uint32_t interval, uint32_t now)
{
    schedule.interval = interval;
    schedule.due = now + interval;
}

uint32_t nextTickWait(TickSchedule& schedule, uint32_t now)
{
    schedule.due += schedule.interval;
    const int32_t wait = static_cast<int32_t>(schedule.due - now);
    if (wait > 0) return static_cast<uint32_t>(wait);
    schedule.due = now + schedule.interval;
    return schedule.interval;
}
