// Feeds arbitrary file contents to the leaderboard reader and checks what it leaves to be drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "persist/leaderboard.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parseLeaderboard(data, size);
    const int count = leaderboard.leaderboardCount;
    if (count < 0 || count > 7) std::abort();
    for (int i = 0; i < count; ++i) {
        const LeaderboardEntry& e = leaderboard.leaderboardEntries[i];
        size_t length = 0;
        while (length < 100 && e.name[length] != 0) ++length;
        // Every shown name is terminated inside its buffer and ends with its comma.
        if (length == 0 || length >= 100 || e.name[length - 1] != u',') std::abort();
        if (i > 0 && leaderboard.leaderboardEntries[i - 1].score < e.score) std::abort();
    }
    return 0;
}
