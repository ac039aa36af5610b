// The tests' wall clock: the C library's time() as the game calls it, on frame_walk::runClock while
// a walk sets it, so that what the screens show of the time is the same in every run.
#include <ctime>
#include "frameWalk.hpp"

extern "C" time_t time(time_t* out)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t t = frame_walk::runClock >= 0 ? static_cast<time_t>(frame_walk::runClock) : now.tv_sec;
    if (out != nullptr) *out = t;
    return t;
}
