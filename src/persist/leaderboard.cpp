#include "persist/leaderboard.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

Leaderboard leaderboard;

namespace {

constexpr char16_t anonymousName[] = u"Névtelen";
constexpr size_t nameUnits = sizeof(LeaderboardEntry::name) / sizeof(char16_t);
// Units of a name before its comma: the comma and the terminator need the last two.
constexpr size_t maxNameChars = nameUnits - 2;

// Units the file cannot hold as their own byte, or that would break the line apart.
bool needsEscape(char16_t c) { return c > 255 || c < 32 || c == u',' || c == u';'; }

void appendEscape(std::string& out, unsigned value)
{
    out += "&#";
    out += std::to_string(value);
    out += ';';
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool isSpace(unsigned char c) { return isBlank(c) || c == '\n'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Reads "&#N;" at pos (N in 1..65535): the unit it stands for, and moves pos past it.
bool readEscape(const unsigned char* data, size_t size, size_t& pos, char16_t& unit)
{
    size_t p = pos;
    if (p + 1 >= size || data[p] != '&' || data[p + 1] != '#') return false;
    p += 2;
    unsigned value = 0;
    size_t digits = 0;
    while (p < size && isDigit(data[p]) && digits < 6) {
        value = value * 10 + (data[p] - '0');
        ++p;
        ++digits;
    }
    if (digits == 0 || digits > 5 || p >= size || data[p] != ';' || value == 0 || value > 0xFFFF) return false;
    unit = static_cast<char16_t>(value);
    pos = p + 1;
    return true;
}

// Best first; the exchange can carry an entry past an equal one (not stable).
void sortEntries(int count)
{
    LeaderboardEntry* e = leaderboard.leaderboardEntries;
    for (int i = 0; i + 1 < count; ++i) {
        int best = i;
        for (int j = i + 1; j < count; ++j)
            if (e[j].score > e[best].score) best = j;
        std::swap(e[i], e[best]);
    }
}

void skipSpace(const unsigned char* data, size_t size, size_t& pos)
{
    while (pos < size && isSpace(data[pos])) ++pos;
}

// Drops the rest of a damaged line and the blanks before the next name.
void dropLine(const unsigned char* data, size_t size, size_t& pos)
{
    while (pos < size && data[pos] != '\n') ++pos;
    skipSpace(data, size, pos);
}

}  // namespace

std::string encodeLeaderboardLine(const char16_t* name, int32_t score)
{
    if (name == nullptr || name[0] == 0) name = anonymousName;
    std::string line;
    for (const char16_t* p = name; *p != 0; ++p) {
        if (needsEscape(*p))
            appendEscape(line, *p);
        else
            line += static_cast<char>(static_cast<unsigned char>(*p));
    }
    line += ',';
    line += std::to_string(score);
    line += '\n';
    return line;
}

void appendLeaderboardEntry(const char16_t* name, int32_t score)
{
    const std::string line = encodeLeaderboardLine(name, score);
    const int fd = ::open(leaderboard.path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // One write: a crash cannot leave half a line behind.
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

void parseLeaderboard(const unsigned char* data, size_t size)
{
    Leaderboard& lb = leaderboard;
    lb.leaderboardCount = 0;
    size_t pos = 0;
    while (pos < size) {
        LeaderboardEntry& entry = lb.leaderboardEntries[lb.leaderboardCount];
        // The name, up to and including its comma; the surplus of an over-long name is dropped.
        size_t length = 0;
        bool commaFound = false;
        bool broken = false;
        while (pos < size) {
            const unsigned char c = data[pos];
            if (c == ',') {
                ++pos;
                commaFound = true;
                break;
            }
            if (c == '\n' || c == 0) {
                broken = true;
                break;
            }
            char16_t unit = c;
            if (!readEscape(data, size, pos, unit)) ++pos;
            if (length < maxNameChars) entry.name[length++] = unit;
        }
        entry.name[length] = 0;
        if (!commaFound && !broken) break;   // the file ended inside a name
        if (broken) {
            dropLine(data, size, pos);
            continue;
        }
        entry.name[length++] = u',';
        entry.name[length] = 0;

        // The score: blanks, an optional sign, decimal digits that fit 32 bits.
        while (pos < size && isBlank(data[pos])) ++pos;
        bool negative = false;
        if (pos < size && (data[pos] == '+' || data[pos] == '-')) {
            negative = data[pos] == '-';
            ++pos;
        }
        int64_t value = 0;
        size_t digits = 0;
        bool overflow = false;
        while (pos < size && isDigit(data[pos])) {
            if (!overflow) {
                value = value * 10 + (data[pos] - '0');
                if (value > int64_t(INT32_MAX) + 1) overflow = true;
            }
            ++pos;
            ++digits;
        }
        if (negative) value = -value;
        if (digits == 0 || overflow || value > INT32_MAX || value < INT32_MIN) {
            dropLine(data, size, pos);
            continue;
        }
        entry.score = static_cast<int32_t>(value);

        // The line break and any blanks before the next name.
        skipSpace(data, size, pos);

        if (lb.leaderboardCount <= 6)
            ++lb.leaderboardCount;
        else
            sortEntries(8);   // the working slot competes with the seven best so far
    }
    if (lb.leaderboardCount >= 1) sortEntries(lb.leaderboardCount);
}

void readLeaderboard()
{
    FILE* file = std::fopen(leaderboard.path, "rb");
    if (file == nullptr) return;
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    bool truncated = false;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, file);
        if (n == 0) break;
        if (data.size() + n > leaderboardReadLimit) {
            data.insert(data.end(), chunk, chunk + (leaderboardReadLimit - data.size()));
            truncated = true;
            break;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    std::fclose(file);
    if (truncated) {
        // Keep whole lines only: a cut line could show a shortened score.
        while (!data.empty() && data.back() != '\n') data.pop_back();
    }
    parseLeaderboard(data.data(), data.size());
}
