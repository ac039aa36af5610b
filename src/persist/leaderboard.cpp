#include "persist/leaderboard.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "persist/readWindow.hpp"
#include "base/regularFile.hpp"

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

// The longest escape the reader looks at: "&#", up to six digits and ";".
constexpr size_t escapeLookahead = 9;
// How much of the file is held at a time.
constexpr size_t leaderboardReadWindow = 65536;

// Reads "&#N;" at the window's start (N in 1..65535): the unit it stands for, and moves past it.
bool readEscape(ReadWindow& in, char16_t& unit)
{
    in.ensure(escapeLookahead);
    const char* p = in.p;
    const char* const end = in.end;
    if (end - p < 2 || p[0] != '&' || p[1] != '#') return false;
    p += 2;
    unsigned value = 0;
    size_t digits = 0;
    while (p < end && isDigit(*p) && digits < 6) {
        value = value * 10 + (*p - '0');
        ++p;
        ++digits;
    }
    if (digits == 0 || digits > 5 || p >= end || *p != ';' || value == 0 || value > 0xFFFF) return false;
    unit = static_cast<char16_t>(value);
    in.p = p + 1;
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

void skipSpace(ReadWindow& in)
{
    while (in.more() && isSpace(*in.p)) ++in.p;
}

// Drops the rest of a damaged line and the blanks before the next name.
void dropLine(ReadWindow& in)
{
    while (in.more() && *in.p != '\n') ++in.p;
    skipSpace(in);
}

}  // namespace

std::string encodeLeaderboardLine(const char16_t* name, int32_t score)
{
    if (name == nullptr || name[0] == 0) name = anonymousName;
    std::string line;
    // The reader skips blanks before every name but the first line's, so the blanks a name begins
    // with are escaped: an escape is not a blank, and it reads back as one.
    bool leading = true;
    for (const char16_t* p = name; *p != 0; ++p) {
        leading = leading && *p == u' ';
        if (needsEscape(*p) || leading)
            appendEscape(line, *p);
        else
            line += static_cast<char>(static_cast<unsigned char>(*p));
    }
    line += ',';
    line += std::to_string(score);
    line += '\n';
    return line;
}

bool appendLeaderboardEntry(const char16_t* name, int32_t score)
{
    std::string line = encodeLeaderboardLine(name, score);
    // Read as well as write, to see how the file ends; a file the player may only write to is
    // appended to as before.
    int fd = openRegularFd(leaderboard.path, O_RDWR | O_APPEND | O_CREAT, 0644);
    const bool readable = fd >= 0;
    if (fd < 0) fd = openRegularFd(leaderboard.path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return false;
    // Copies of the game appending at once take turns, so that a line cut short is taken back
    // without touching another's. The lock is held for a moment; one not had within a second is
    // a failure the player is told of. Where the file system has no locks, the line goes without.
    bool busy = true;
    for (int attempt = 0; attempt < 1000 && busy; ++attempt) {
        busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (busy) ::usleep(1000);
    }
    struct stat st;
    if (busy || ::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    const off_t before = st.st_size;
    // A line an earlier version left cut short, without its line break, is ended first: this one
    // then starts a line of its own instead of being read as the rest of that one.
    char last = '\n';
    if (readable && before > 0 && ::pread(fd, &last, 1, before - 1) == 1 && last != '\n') line.insert(0, 1, '\n');
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The line is whole or absent: what a full disk let through is cut off again. Should even that
    // fail, the next line still starts a line of its own (above).
    const bool ok = done == line.size() && ::fdatasync(fd) == 0;
    [[maybe_unused]] const bool whole = ok || done == 0 || ::ftruncate(fd, before) == 0;
    return (::close(fd) == 0) && ok;
}

namespace {

// Replaces the entries with the best lines of the bytes in the window, read to their end.
void parseEntries(ReadWindow& in)
{
    Leaderboard& lb = leaderboard;
    lb.leaderboardCount = 0;
    while (in.more()) {
        LeaderboardEntry& entry = lb.leaderboardEntries[lb.leaderboardCount];
        // The name, up to and including its comma; the surplus of an over-long name is dropped.
        size_t length = 0;
        bool commaFound = false;
        bool broken = false;
        while (in.more()) {
            const unsigned char c = *in.p;
            if (c == ',') {
                ++in.p;
                commaFound = true;
                break;
            }
            if (c == '\n' || c == 0) {
                broken = true;
                break;
            }
            char16_t unit = c;
            if (!readEscape(in, unit)) ++in.p;
            if (length < maxNameChars) entry.name[length++] = unit;
        }
        entry.name[length] = 0;
        if (!commaFound && !broken) break;   // the file ended inside a name
        if (broken) {
            dropLine(in);
            continue;
        }
        entry.name[length++] = u',';
        entry.name[length] = 0;

        // The score: blanks, an optional sign, decimal digits that fit 32 bits.
        while (in.more() && isBlank(*in.p)) ++in.p;
        bool negative = false;
        if (in.more() && (*in.p == '+' || *in.p == '-')) {
            negative = *in.p == '-';
            ++in.p;
        }
        int64_t value = 0;
        size_t digits = 0;
        bool overflow = false;
        while (in.more() && isDigit(*in.p)) {
            if (!overflow) {
                value = value * 10 + (*in.p - '0');
                if (value > int64_t(INT32_MAX) + 1) overflow = true;
            }
            ++in.p;
            ++digits;
        }
        // Digits that run up to the cap may go on past it: that line is not all there.
        if (in.cut && !in.more()) break;
        if (negative) value = -value;
        if (digits == 0 || overflow || value > INT32_MAX || value < INT32_MIN) {
            dropLine(in);
            continue;
        }
        entry.score = static_cast<int32_t>(value);

        // The line break and any blanks before the next name.
        skipSpace(in);

        if (lb.leaderboardCount <= 6)
            ++lb.leaderboardCount;
        else
            sortEntries(8);   // the working slot competes with the seven best so far
    }
    if (lb.leaderboardCount >= 1) sortEntries(lb.leaderboardCount);
}

}  // namespace

void parseLeaderboard(const unsigned char* data, size_t size)
{
    ReadWindow in(std::string_view(reinterpret_cast<const char*>(data), size));
    parseEntries(in);
}

void readLeaderboard()
{
    bool present = false;
    std::FILE* file = openRegularFile(leaderboard.path, &present);
    if (file == nullptr) {
        // Something that is not a file (a FIFO, a directory) reads as an empty list.
        if (present) leaderboard.leaderboardCount = 0;
        return;
    }
    {
        ReadWindow in(file, leaderboardReadWindow, SIZE_MAX, leaderboardReadCap);
        parseEntries(in);
    }
    std::fclose(file);
}
