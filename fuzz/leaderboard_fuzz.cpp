// Feeds arbitrary file contents to the leaderboard reader and checks what it leaves to be drawn, and
// that any name written to a line reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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

    // The same bytes as a name of 16-bit units and a score: its line reads back as it was written.
    std::u16string name;
    for (size_t i = 0; i + 1 < size && name.size() < 98; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit == 0) break;
        name += unit;
    }
    int32_t score = 0;
    std::memcpy(&score, data, size < sizeof score ? size : sizeof score);
    const std::string line = encodeLeaderboardLine(name.c_str(), score);
    parseLeaderboard(reinterpret_cast<const unsigned char*>(line.data()), line.size());
    const std::u16string expected = (name.empty() ? std::u16string(u"Névtelen") : name) + u",";
    if (leaderboard.leaderboardCount != 1 || leaderboard.leaderboardEntries[0].name != expected ||
        leaderboard.leaderboardEntries[0].score != score)
        std::abort();
    return 0;
}
