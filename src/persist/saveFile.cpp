#include "persist/saveFile.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Creates a temporary file of this write's own beside path, exclusively, so that another copy of the
// game saving the same slot at the same moment never writes into it; null when none can be made.
std::FILE* createOwnTemporary(const std::string& path, std::string& temp)
{
    // The process id keeps copies apart; writes within one never overlap. A name left over by a
    // copy that died is passed over. Created as fopen creates, so the save keeps the usual mode.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path;
        temp += '.';
        appendInt(temp, int(getpid()));
        if (attempt > 0) {
            temp += '.';
            appendInt(temp, attempt);
        }
        temp += ".tmp";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        std::FILE* f = fdopen(fd, "wb");
        if (f == nullptr) {
            close(fd);
            unlink(temp.c_str());
        }
        return f;
    }
    return nullptr;
}

// Writes a file through write into a temporary file of its own in the same directory, then renames
// it over path: the old file survives any failure, and of two writes at once one is kept whole.
bool writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& write)
{
    std::string temp;
    std::FILE* f = createOwnTemporary(path, temp);
    if (f == nullptr) return false;
    bool ok = write(f);
    ok = ok && std::fflush(f) == 0;
    ok = ok && fsync(fileno(f)) == 0;
    ok = (std::fclose(f) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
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
