#include "persist/saveFile.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

#include "game/mobiles.hpp"
#include "game/player.hpp"
#include "game/score.hpp"
#include "persist/regularFile.hpp"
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

// Rows handled together when turning the column-ordered grid into row-ordered text.
constexpr int rowBand = 128;
// Columns copied together within a band: short runs down many columns at once keep the reads
// from waiting on memory one column at a time.
constexpr int columnTile = 16;

// Copies rows bottom .. bottom + rows - 1 of the grid into band, top row first.
void copyBand(const CellCode* cells, int width, int height, int bottom, int rows, CellCode* band)
{
    const std::size_t h = std::size_t(height);
    for (int x0 = 0; x0 < width; x0 += columnTile) {
        const int x1 = std::min(width, x0 + columnTile);
        for (int i = 0; i < rows; ++i) {
            CellCode* row = band + std::size_t(rows - 1 - i) * width;
            for (int x = x0; x < x1; ++x) row[x] = cells[std::size_t(x) * h + bottom + i];
        }
    }
}

bool within(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

// Cell text is built in a buffer of this size and handed on whenever it holds more than flushAt
// characters; the longest item, "(L)v," with a ten-digit L, fits in the room above.
constexpr std::size_t cellBufferBytes = 64000;
constexpr std::size_t cellFlushAt = 63980;

// Encodes the cells of a width x height grid (column after column), rows from the top, passing the
// text to flush(data, length) piece by piece; false as soon as flush fails.
template <class Flush>
bool encodeCellsThrough(const CellCode* cells, int width, int height, Flush&& flush)
{
    if (width <= 0 || height <= 0) return true;
    std::vector<char> buffer(cellBufferBytes);
    char* const start = buffer.data();
    char* w = start;
    // The grid is stored by columns and written by rows: copy a band of rows at a time into
    // row order, so each column is read in one contiguous piece.
    std::vector<CellCode> band(std::size_t(rowBand) * std::size_t(width));
    for (int top = height - 1; top >= 0; top -= rowBand) {
        const int rows = std::min(rowBand, top + 1);
        const int bottom = top - rows + 1;
        copyBand(cells, width, height, bottom, rows, band.data());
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
                    w = std::to_chars(w, w + 10, run).ptr;
                    *w++ = ')';
                    *w++ = digit;
                    *w++ = ',';
                    c += run;
                } else {
                    *w++ = digit;
                    *w++ = ',';
                    ++c;
                }
                if (std::size_t(w - start) > cellFlushAt) {
                    if (!flush(start, std::size_t(w - start))) return false;
                    w = start;
                }
            }
        }
    }
    return w == start || flush(start, std::size_t(w - start));
}

// The cells of a save in the file's order (rows from the top, each from column 0), two bits a cell:
// all a load holds of the new world while it checks the file, a sixteenth of the grid it will fill.
struct PackedRows {
    int width = 0;
    int height = 0;
    std::size_t rowBytes = 0;
    std::vector<uint8_t> bits;
};

// No item of a save is longer than this; a longer one (a run of leading zeros) is damage.
constexpr std::size_t itemLimit = 64;

// The text of a save as the reader sees it: a window onto it, topped up from the file as the reader
// goes on, so that a load never holds the whole text. Without a file the window is the whole text.
struct TextWindow {
    const char* p = nullptr;
    const char* end = nullptr;
    std::FILE* file = nullptr;
    std::vector<char> buffer;
    std::size_t total = 0;   // bytes taken from the file so far
    bool failed = false;     // the file could not be read, or is longer than any save

    explicit TextWindow(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}
    TextWindow(const TextWindow&) = delete;   // p and end point into buffer
    TextWindow& operator=(const TextWindow&) = delete;
    TextWindow(std::FILE* f, std::size_t window) : file(f), buffer(window)
    {
        p = end = buffer.data();
        refill();
    }
    // Makes at least n bytes available at p, unless the text ends sooner.
    void ensure(std::size_t n)
    {
        if (std::size_t(end - p) < n && file != nullptr) refill();
    }
    void refill()
    {
        const std::size_t kept = std::size_t(end - p);
        std::memmove(buffer.data(), p, kept);
        const std::size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
        total += got;
        if (std::ferror(file) || total > saveMaxFileBytes) failed = true;
        // Nothing more comes once the file ends or fails: the text then ends at the window's end.
        if (got == 0 || failed) file = nullptr;
        p = buffer.data();
        end = p + kept + (failed ? 0 : got);
    }
};

// Reads the cell items into rows: exactly width x height cells, codes 0 to 3, runs within their
// row, a Border ring, and nothing after them but white space. False on any fault.
bool parseCells(TextWindow& in, int width, int height, PackedRows& rows)
{
    rows.width = width;
    rows.height = height;
    rows.rowBytes = (std::size_t(width) + 3) / 4;
    rows.bits.assign(rows.rowBytes * std::size_t(height), 0);
    std::vector<uint8_t> row(static_cast<std::size_t>(width));
    const uint8_t border = uint8_t(CellCode::Border);
    for (int r = 0; r < height; ++r) {
        int c = 0;
        while (c < width) {
            in.ensure(itemLimit);
            const char* p = in.p;
            const char* const end = in.end;
            if (p == end) return false;
            // Most items of a varied world are one code and its comma.
            if (end - p >= 2 && uint8_t(*p - '0') <= 3 && p[1] == ',') {
                row[std::size_t(c++)] = uint8_t(*p - '0');
                in.p = p + 2;
                continue;
            }
            const char* const start = p;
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
            Reader item{p, end};
            long long v = 0;
            if (!item.item(v) || v < 0 || v > 3) return false;
            if (std::size_t(item.p - start) > itemLimit) return false;
            in.p = item.p;
            std::memset(row.data() + c, int(v), std::size_t(length));
            c += int(length);
        }
        // The Border ring: the top and bottom rows whole, every other row at both ends.
        if (r == 0 || r == height - 1) {
            if (std::count(row.begin(), row.end(), border) != width) return false;
        } else if (row[0] != border || row[std::size_t(width) - 1] != border) {
            return false;
        }
        uint8_t* packed = rows.bits.data() + std::size_t(r) * rows.rowBytes;
        for (int x = 0; x < width; ++x) packed[x >> 2] |= uint8_t(row[std::size_t(x)] << ((x & 3) * 2));
    }
    // Editors may add a line break; anything else after the last cell is damage.
    for (;;) {
        in.ensure(1);
        if (in.p == in.end) break;
        const char ch = *in.p++;
        if (ch != '\n' && ch != '\r' && ch != ' ' && ch != '\t') return false;
    }
    return !in.failed;
}

// Reads and checks a whole save: the header (within its leading bytes, as the slot scan reads it)
// in bounds, then its cells. False on any fault. textSize, when known, refuses a text too short for
// the size it announces before anything is allocated for that size.
bool parseSaveFrom(TextWindow& in, std::size_t textSize, SaveHeader& header, PackedRows& rows)
{
    in.ensure(saveHeaderBytes);
    std::size_t consumed = 0;
    const std::size_t available = std::min(std::size_t(in.end - in.p), saveHeaderBytes);
    if (!parseSaveHeader(std::string_view(in.p, available), header, consumed) || !saveHeaderInBounds(header))
        return false;
    in.p += consumed;
    const int width = header.settings.worldWidth;
    const int height = header.settings.worldHeight;
    if (textSize != 0) {
        // Every row takes at least one item of two characters, or one run item.
        const std::size_t digits = std::to_string(width).size();
        const std::size_t shortestRow = std::min(2 * std::size_t(width), digits + 4);
        if (textSize - consumed < shortestRow * std::size_t(height)) return false;
    }
    return parseCells(in, width, height, rows);
}

// Fills a grid of the rows' size (column after column, row 0 first) from them.
void unpackRows(const PackedRows& rows, CellCode* cells)
{
    const int width = rows.width, height = rows.height;
    const std::size_t h = std::size_t(height);
    // A tile of columns at a time, rows upward, so the writes run forward down a few columns at once.
    constexpr int tile = 32;
    for (int x0 = 0; x0 < width; x0 += tile) {
        const int x1 = std::min(width, x0 + tile);
        for (int y = 0; y < height; ++y) {
            const uint8_t* packed = rows.bits.data() + std::size_t(height - 1 - y) * rows.rowBytes;
            for (int x = x0; x < x1; ++x)
                cells[std::size_t(x) * h + std::size_t(y)] = CellCode((packed[x >> 2] >> ((x & 3) * 2)) & 3);
        }
    }
}

// Reads and checks a whole save from file through a window of the given size, as a load does.
bool readSaveThroughWindow(std::FILE* file, std::size_t window, SaveHeader& header, PackedRows& rows)
{
    TextWindow in(file, std::max(window, saveHeaderBytes));
    return parseSaveFrom(in, 0, header, rows);
}

// ---------- files ----------

bool canOpenForReading(const std::string& path)
{
    std::FILE* f = openRegularFile(path.c_str());
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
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

// Writes a file through write, into a temporary file in the same directory, so the old file survives any failure.
bool writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& write)
{
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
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
    out.reserve(out.size() + 2 * std::size_t(width) * std::size_t(height) + 16);
    encodeCellsThrough(cells, width, height, [&out](const char* data, std::size_t length) {
        out.append(data, length);
        return true;
    });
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
    TextWindow in(text);
    PackedRows rows;
    if (!parseSaveFrom(in, text.size(), record.header, rows)) return false;
    record.cells.assign(std::size_t(rows.width) * std::size_t(rows.height), CellCode::Empty);
    unpackRows(rows, record.cells.data());
    return true;
}

bool readSave(std::FILE* file, std::size_t window, SaveRecord& record)
{
    PackedRows rows;
    if (!readSaveThroughWindow(file, window, record.header, rows)) return false;
    record.cells.assign(std::size_t(rows.width) * std::size_t(rows.height), CellCode::Empty);
    unpackRows(rows, record.cells.data());
    return true;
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
            saveSlots.saveSlotUsed[n] = canOpenForReading(path);
            continue;
        }
        std::string head;
        if (!readFileHead(path, saveHeaderBytes, head)) {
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
