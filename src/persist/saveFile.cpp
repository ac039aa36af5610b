#include "persist/saveFile.hpp"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "game/mobiles.hpp"
#include "game/player.hpp"
#include "game/score.hpp"
#include "base/regularFile.hpp"
#include "render/particles.hpp"
#include "world/palette.hpp"

SaveSlots saveSlots;

namespace {

bool canOpenForReading(const std::string& path)
{
    std::FILE* f = openRegularFile(path.c_str());
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// Whether anything at all is at a slot's path: what the game cannot read or replace there (a
// directory, a file the player may not read) is the player's all the same, and the slot is not free.
bool slotTaken(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Reads the first limit bytes of a file (all of it if shorter); false when it cannot be read.
bool readFileHead(const std::string& path, std::size_t limit, std::string& out)
{
    std::FILE* f = openRegularFile(path.c_str());
    if (f == nullptr) return false;
    out.resize(limit);
    out.resize(std::fread(out.data(), 1, limit, f));
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// A name no other write has had: the process id alone repeats across runs and PID namespaces (the
// game is PID 1 in a container on every run), so 64 random bits go with it.
void appendUniqueSuffix(std::string& name, int attempt)
{
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        bits = (uint64_t(now.tv_sec) << 30 ^ uint64_t(now.tv_nsec)) * 0x9E3779B97F4A7C15u + uint64_t(attempt);
    }
    static const char hex[] = "0123456789abcdef";
    for (int shift = 60; shift >= 0; shift -= 4) name += hex[(bits >> shift) & 15];
}

// Whether name is a slot's temporary file, as this game and its earlier versions name them:
// "gameN.save.", the writer's process id and what made the name its own (digits, hex digits and
// dots), ".tmp".
bool isTemporaryName(std::string_view name)
{
    constexpr std::string_view tail = ".tmp";
    if (name.size() < 12 + tail.size() || name.substr(0, 4) != "game" || name.substr(5, 6) != ".save.") return false;
    if (name[4] < '0' || name[4] >= char('0' + saveSlotCount)) return false;
    if (name.substr(name.size() - tail.size()) != tail) return false;
    const std::string_view middle = name.substr(11, name.size() - 11 - tail.size());
    if (middle[0] < '0' || middle[0] > '9') return false;
    for (char c : middle)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '.')) return false;
    return true;
}

// Removes the temporary files that saves of copies killed mid-write left behind. A writer holds its
// temporary file locked until it is renamed into place, so a file whose lock can be taken has no
// writer any more; one held by a live copy, or whose lock cannot be tried, is left alone.
void removeLeftoverTemporaries()
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(saveSlots.saveDirectory)) {
        while (const dirent* e = readdir(dir))
            if (isTemporaryName(e->d_name)) names.emplace_back(e->d_name);
        closedir(dir);
    }
    for (const std::string& name : names) {
        const std::string path = std::string(saveSlots.saveDirectory) + "/" + name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
        close(fd);
    }
}

// Creates a temporary file of this write's own beside path, exclusively, so that another copy of the
// game saving the same slot at the same moment never writes into it, and locks it for as long as
// lock stays open; null when none can be made.
std::FILE* createOwnTemporary(const std::string& path, std::string& temp, int& lock)
{
    // Created as fopen creates, so the save keeps the usual mode. A name is given up when a clean-up
    // took its lock between the making and the locking: that clean-up removes it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path;
        temp += '.';
        appendInt(temp, int(getpid()));
        temp += '.';
        appendUniqueSuffix(temp, attempt);
        temp += ".tmp";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        // Where the file system has no locks a clean-up cannot take one either, and removes nothing.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(fd);
            continue;
        }
        struct stat mine, named;
        if (fstat(fd, &mine) != 0 || stat(temp.c_str(), &named) != 0 || mine.st_ino != named.st_ino ||
            mine.st_dev != named.st_dev) {
            close(fd);
            continue;
        }
        lock = dup(fd);   // the lock outlives the stream, which is closed before the rename
        std::FILE* f = lock < 0 ? nullptr : fdopen(fd, "wb");
        if (f == nullptr) {
            unlink(temp.c_str());
            close(fd);
            if (lock >= 0) close(lock);
            lock = -1;
        }
        return f;
    }
    return nullptr;
}

// Writes a file through write into a temporary file of its own in the same directory, then renames
// it over path: the old file survives any failure, and of two writes at once one is kept whole.
// Leftovers of writes that were killed are removed first; none of them can stop this one.
bool writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& write)
{
    removeLeftoverTemporaries();
    std::string temp;
    int lock = -1;
    std::FILE* f = createOwnTemporary(path, temp, lock);
    if (f == nullptr) return false;
    bool ok = write(f);
    ok = ok && std::fflush(f) == 0;
    ok = ok && fsync(fileno(f)) == 0;
    ok = (std::fclose(f) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    close(lock);
    if (!ok) return false;
    // Make the rename itself durable; a failure here leaves a complete file either way.
    int dir = open(saveSlots.saveDirectory, O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

// Trunc(10 x) as an item, or false for a position no sound game has.
bool tenths(float x, int32_t& out)
{
    float scaled = 10.0f * x;
    if (!std::isfinite(scaled) || scaled <= -2147483648.0f || scaled >= 2147483648.0f) return false;
    out = static_cast<int32_t>(scaled);
    return true;
}

}  // namespace

std::string slotPath(int n)
{
    std::string path = saveSlots.saveDirectory;
    path += "/game";
    appendInt(path, n);
    path += ".save";
    return path;
}

bool saveGame(const GameSettings& settings)
{
    for (int n = 0; n < saveSlotCount; ++n) saveSlots.saveSlotUsed[n] = slotTaken(slotPath(n));
    int slot = saveSlotCount - 1;
    for (int n = 0; n < saveSlotCount - 1; ++n) {
        if (!saveSlots.saveSlotUsed[n]) {
            slot = n;
            break;
        }
    }
    // The last slot is replaced when the others are taken, but only if it holds a save file.
    if (saveSlots.saveSlotUsed[slot] && !canOpenForReading(slotPath(slot))) return false;

    SaveHeader header;
    header.timeStamp = static_cast<int64_t>(std::time(nullptr));
    header.settings = settings;
    header.score = scoreState.score;
    if (!tenths(player.playerX, header.playerX10) || !tenths(player.playerY, header.playerY10)) return false;

    // Refuse to write what the loader would refuse: a save is only useful if it loads.
    const int width = settings.worldWidth, height = settings.worldHeight;
    if (!saveHeaderInBounds(header)) return false;
    if (world.worldWidth != width || world.worldHeight != height ||
        world.cells.size() != std::size_t(width) * std::size_t(height))
        return false;
    if (!hasBorderRing(world.cells.data(), width, height)) return false;

    // The cells go out through a small buffer: a save never holds the whole text beside the world.
    const auto write = [&](std::FILE* f) {
        std::string head;
        encodeSaveHeader(header, head);
        if (std::fwrite(head.data(), 1, head.size(), f) != head.size()) return false;
        return encodeCellsThrough(world.cells.data(), width, height, [f](const char* data, std::size_t length) {
            return std::fwrite(data, 1, length, f) == length;
        });
    };
    // The flags stay those of the probe above: the load menu scans again before it shows anything.
    return writeFileSafely(slotPath(slot), write);
}

bool loadGame(GameSettings& settings, int slot)
{
    if (slot < 0 || slot >= saveSlotCount) return false;
    SaveHeader h;
    PackedRows rows;
    std::FILE* f = openRegularFile(slotPath(slot).c_str());
    if (f == nullptr) return false;
    // The file is read through a small window into two bits a cell: checking it costs next to
    // nothing beside the running game, which stays whole until the file has proved sound.
    const bool ok = readSaveThroughWindow(f, saveReadWindow, h, rows);
    std::fclose(f);
    if (!ok) return false;

    // Only now is the running game replaced, its grid before the new one is filled, so that the
    // two worlds are never held whole at once.
    settings = h.settings;
    placePlayer(float(h.playerX10) / 10.0f, float(h.playerY10) / 10.0f);
    setScore(h.score);
    setWorldSize(settings.worldWidth, settings.worldHeight);
    allocateColumnPalettes();
    world.gravityPerMs2 = gravityFromSetting(settings.gravity);
    allocateWorldGrid();
    unpackRows(rows, world.cells.data());
    std::vector<uint8_t>().swap(rows.bits);
    setParticleCount(settings.particleDensity, false);
    initParticles();
    freeMobiles();
    return true;
}

void scanSaveSlots(int64_t* times, int32_t* scores, bool* readable)
{
    const bool wanted = times != nullptr || scores != nullptr || readable != nullptr;
    for (int n = 0; n < saveSlotCount; ++n) {
        const std::string path = slotPath(n);
        if (!wanted) {
            saveSlots.saveSlotUsed[n] = slotTaken(path);
            continue;
        }
        std::string head;
        if (!readFileHead(path, saveHeaderBytes, head)) {
            // Whatever is there but cannot be read counts as used, and as unreadable.
            saveSlots.saveSlotUsed[n] = slotTaken(path);
            if (readable != nullptr) readable[n] = false;
            continue;
        }
        saveSlots.saveSlotUsed[n] = true;
        SaveHeader header;
        std::size_t consumed = 0;
        const bool ok = parseSaveHeader(head, header, consumed) && saveHeaderInBounds(header);
        if (readable != nullptr) readable[n] = ok;
        if (ok) {
            if (times != nullptr) times[n] = header.timeStamp;
            if (scores != nullptr) scores[n] = header.score;
        }
    }
}

void deleteSave(int slot)
{
    if (slot < 0 || slot >= saveSlotCount) return;
    std::remove(slotPath(slot).c_str());
}
