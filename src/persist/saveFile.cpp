#include "persist/saveFile.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "game/mobiles.hpp"
#include "game/player.hpp"
#include "game/score.hpp"
#include "render/particles.hpp"
#include "world/palette.hpp"

SaveSlots saveSlots;

namespace {

// ---------- format ----------

void appendInt(std::string& out, long long v)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// A reader over the bytes of a save; every step fails cleanly at the end of the text.
struct Reader {
    const char* p;
    const char* end;

    bool atEnd() const { return p == end; }
    bool take(char c)
    {
        if (p == end || *p != c) return false;
        ++p;
        return true;
    }
    // An optional minus and at least one digit, within int64.
    bool integer(long long& v)
    {
        bool negative = take('-');
        if (p == end || *p < '0' || *p > '9') return false;
        unsigned long long magnitude = 0;
        const unsigned long long limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
        while (p != end && *p >= '0' && *p <= '9') {
            unsigned d = unsigned(*p - '0');
            if (magnitude > (limit - d) / 10) return false;
            magnitude = magnitude * 10 + d;
            ++p;
        }
        v = negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
        return true;
    }
    bool item(long long& v) { return integer(v) && take(','); }
    bool item32(int32_t& v)
    {
        long long wide = 0;
        if (!item(wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
        v = static_cast<int32_t>(wide);
        return true;
    }
};

// Rows handled together when turning the column-ordered grid into row-ordered text and back.
constexpr int rowBand = 128;
// Columns copied together within a band: short runs down many columns at once keep the reads
// from waiting on memory one column at a time.
constexpr int columnTile = 16;

// Copies rows bottom .. bottom + rows - 1 of the grid into band, top row first (toBand), or back.
void copyBand(CellCode* cells, int width, int height, int bottom, int rows, CellCode* band, bool toBand)
{
    const std::size_t h = std::size_t(height);
    for (int x0 = 0; x0 < width; x0 += columnTile) {
        const int x1 = std::min(width, x0 + columnTile);
        for (int i = 0; i < rows; ++i) {
            CellCode* row = band + std::size_t(rows - 1 - i) * width;
            for (int x = x0; x < x1; ++x) {
                CellCode& cell = cells[std::size_t(x) * h + bottom + i];
                if (toBand) row[x] = cell;
                else cell = row[x];
            }
        }
    }
}

bool within(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

// ---------- files ----------

bool canOpenForReading(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// Reads at most limit bytes of a file; false when it cannot be read or is longer than limit.
bool readFileLimited(const std::string& path, std::size_t limit, std::string& out, bool wholeFile)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    out.clear();
    const std::size_t chunk = 1 << 20;
    bool ok = true;
    for (;;) {
        std::size_t old = out.size();
        std::size_t want = std::min(chunk, limit + 1 - old);
        out.resize(old + want);
        std::size_t got = std::fread(out.data() + old, 1, want, f);
        out.resize(old + got);
        if (got < want) {
            ok = !std::ferror(f);
            break;
        }
        if (out.size() > limit) {
            if (wholeFile) ok = false;
            else out.resize(limit);
            break;
        }
    }
    std::fclose(f);
    return ok;
}

// Writes text to path through a temporary file in the same directory, so the old file survives any failure.
bool writeFileSafely(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = true;
    const std::size_t block = 1 << 20;
    for (std::size_t at = 0; ok && at < text.size(); at += block) {
        std::size_t n = std::min(block, text.size() - at);
        ok = std::fwrite(text.data() + at, 1, n, f) == n;
    }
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

void encodeSaveHeader(const SaveHeader& header, std::string& out)
{
    const GameSettings& s = header.settings;
    const long long items[9] = {header.timeStamp, s.worldWidth, s.worldHeight, s.particleDensity, s.gravity,
                                s.enemyInterval, header.playerX10, header.playerY10, header.score};
    for (long long v : items) {
        appendInt(out, v);
        out.push_back(',');
    }
}

void encodeSaveCells(const CellCode* cells, int width, int height, std::string& out)
{
    if (width <= 0 || height <= 0) return;
    // No cell takes more than two characters ("v," or a run of 5 or more), so the text fits this.
    const std::size_t start = out.size();
    out.resize(start + 2 * std::size_t(width) * std::size_t(height) + 16);
    char* w = out.data() + start;
    // The grid is stored by columns and written by rows: copy a band of rows at a time into
    // row order, so each column is read in one contiguous piece.
    std::vector<CellCode> band(std::size_t(rowBand) * std::size_t(width));
    for (int top = height - 1; top >= 0; top -= rowBand) {
        const int rows = std::min(rowBand, top + 1);
        const int bottom = top - rows + 1;
        copyBand(const_cast<CellCode*>(cells), width, height, bottom, rows, band.data(), true);
        for (int r = 0; r < rows; ++r) {
            const CellCode* row = band.data() + std::size_t(r) * width;
            int c = 0;
            while (c < width) {
                const CellCode v = row[c];
                int run = 1;
                while (c + run < width && row[c + run] == v) ++run;
                const char digit = char('0' + static_cast<int>(v));
                if (run >= 5) {
                    *w++ = '(';
                    w = std::to_chars(w, w + 8, run).ptr;
                    *w++ = ')';
                    *w++ = digit;
                    *w++ = ',';
                } else {
                    for (int i = 0; i < run; ++i) {
                        *w++ = digit;
                        *w++ = ',';
                    }
                }
                c += run;
            }
        }
    }
    out.resize(std::size_t(w - out.data()));
}

bool parseSaveHeader(std::string_view text, SaveHeader& header, std::size_t& consumed)
{
    Reader r{text.data(), text.data() + text.size()};
    long long stamp = 0;
    GameSettings s;
    SaveHeader h;
    if (!r.item(stamp)) return false;
    if (!r.item32(s.worldWidth) || !r.item32(s.worldHeight) || !r.item32(s.particleDensity) ||
        !r.item32(s.gravity) || !r.item32(s.enemyInterval))
        return false;
    if (!r.item32(h.playerX10) || !r.item32(h.playerY10) || !r.item32(h.score)) return false;
    h.timeStamp = stamp;
    h.settings = s;
    header = h;
    consumed = std::size_t(r.p - text.data());
    return true;
}

bool saveHeaderInBounds(const SaveHeader& header)
{
    const GameSettings& s = header.settings;
    if (!within(s.worldWidth, saveMinWidth, saveMaxWidth)) return false;
    if (!within(s.worldHeight, saveMinHeight, saveMaxHeight)) return false;
    if (!within(s.particleDensity, saveMinDensity, saveMaxDensity)) return false;
    const long long perColumn = (long long)s.particleDensity * s.worldHeight / 100;
    if (perColumn * s.worldWidth > saveMaxParticles) return false;
    if (!within(s.gravity, saveMinGravity, saveMaxGravity)) return false;
    if (!within(s.enemyInterval, saveMinEnemyInterval, saveMaxEnemyInterval)) return false;
    if (!within(header.score, 0, saveMaxScore)) return false;
    // The player's box (0.4 x 0.9) must lie inside the Border ring, as it does in any game in progress.
    const long long px = header.playerX10, py = header.playerY10;
    if (px < 10 || px + 4 > 10LL * (s.worldWidth - 1)) return false;
    if (py < 10 || py + 9 > 10LL * (s.worldHeight - 1)) return false;
    return true;
}

bool hasBorderRing(const CellCode* cells, int width, int height)
{
    const std::size_t h = std::size_t(height);
    for (int x = 0; x < width; ++x)
        if (cells[x * h] != CellCode::Border || cells[x * h + h - 1] != CellCode::Border) return false;
    for (int y = 0; y < height; ++y)
        if (cells[y] != CellCode::Border || cells[(width - 1) * h + y] != CellCode::Border) return false;
    return true;
}

bool parseSave(std::string_view text, SaveRecord& record)
{
    if (text.size() > saveMaxFileBytes) return false;
    std::size_t consumed = 0;
    if (!parseSaveHeader(text, record.header, consumed) || !saveHeaderInBounds(record.header)) return false;
    const int width = record.header.settings.worldWidth;
    const int height = record.header.settings.worldHeight;
    const std::size_t h = std::size_t(height);
    // Every row takes at least one item of two characters, or one run item: refuse a text too short
    // for the size it announces before allocating that size.
    const std::size_t digits = std::to_string(width).size();
    const std::size_t shortestRow = std::min(2 * std::size_t(width), digits + 4);
    if (text.size() - consumed < shortestRow * h) return false;
    record.cells.assign(std::size_t(width) * h, CellCode::Empty);
    CellCode* cells = record.cells.data();

    const char* p = text.data() + consumed;
    const char* end = text.data() + text.size();
    // Rows are read into a band in row order and copied into the columns a band at a time.
    std::vector<CellCode> band(std::size_t(rowBand) * std::size_t(width));
    for (int top = height - 1; top >= 0; top -= rowBand) {
        const int rows = std::min(rowBand, top + 1);
        const int bottom = top - rows + 1;
        for (int r = 0; r < rows; ++r) {
            CellCode* row = band.data() + std::size_t(r) * width;
            int c = 0;
            while (c < width) {
                if (p == end) return false;
                long long length = 1;
                if (*p == '(') {
                    ++p;
                    // Run length: digits only, at most the rest of the row.
                    if (p == end || *p < '0' || *p > '9') return false;
                    length = 0;
                    while (p != end && *p >= '0' && *p <= '9') {
                        length = length * 10 + (*p - '0');
                        if (length > width - c) return false;
                        ++p;
                    }
                    if (length < 1 || p == end || *p != ')') return false;
                    ++p;
                }
                // The cell code: one of 0 to 3, written as a single digit by the game.
                Reader r{p, end};
                long long v = 0;
                if (!r.item(v) || v < 0 || v > 3) return false;
                p = r.p;
                std::fill(row + c, row + c + length, static_cast<CellCode>(v));
                c += int(length);
            }
        }
        copyBand(cells, width, height, bottom, rows, band.data(), false);
    }
    // Editors may add a line break; anything else after the last cell is damage.
    while (p != end && (*p == '\n' || *p == '\r' || *p == ' ' || *p == '\t')) ++p;
    if (p != end) return false;
    return hasBorderRing(cells, width, height);
}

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
    for (int n = 0; n < saveSlotCount; ++n) saveSlots.saveSlotUsed[n] = canOpenForReading(slotPath(n));
    int slot = saveSlotCount - 1;
    for (int n = 0; n < saveSlotCount - 1; ++n) {
        if (!saveSlots.saveSlotUsed[n]) {
            slot = n;
            break;
        }
    }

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

    std::string text;
    encodeSaveHeader(header, text);
    encodeSaveCells(world.cells.data(), width, height, text);
    if (!writeFileSafely(slotPath(slot), text)) return false;
    saveSlots.saveSlotUsed[slot] = true;
    return true;
}

bool loadGame(GameSettings& settings, int slot)
{
    if (slot < 0 || slot >= saveSlotCount) return false;
    std::string text;
    if (!readFileLimited(slotPath(slot), saveMaxFileBytes, text, true)) return false;
    SaveRecord record;
    if (!parseSave(text, record)) return false;
    text.clear();
    text.shrink_to_fit();

    // The whole file checked out: only now is the running game replaced.
    const SaveHeader& h = record.header;
    settings = h.settings;
    placePlayer(float(h.playerX10) / 10.0f, float(h.playerY10) / 10.0f);
    setScore(h.score);
    setWorldSize(settings.worldWidth, settings.worldHeight);
    allocateColumnPalettes();
    world.gravityPerMs2 = gravityFromSetting(settings.gravity);
    allocateWorldGrid();
    std::memcpy(world.cells.data(), record.cells.data(), record.cells.size() * sizeof(CellCode));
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
            saveSlots.saveSlotUsed[n] = canOpenForReading(path);
            continue;
        }
        std::string head;
        if (!readFileLimited(path, saveHeaderBytes, head, false)) {
            // A file that opens but cannot be read still counts as used, and as unreadable.
            saveSlots.saveSlotUsed[n] = canOpenForReading(path);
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
