#include "persist/saveFormat.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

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
    bool item32(long long& v)
    {
        return item(v) && v >= INT32_MIN && v <= INT32_MAX;
    }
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

// Where the header's items that are not settings lie: the time stamp, then the player's x and y and the
// score, in the items the settings leave free, in that order.
struct HeaderItems {
    int timeStamp, playerX10, playerY10, score;
};
// Each setting has an item of its own after the time stamp, so the time stamp and the player's
// three items find theirs in what is left.
constexpr bool settingItemsApart = [] {
    bool taken[saveHeaderItems] = {};
    for (const Setting& setting : settingTable) {
        if (setting.saveItem < 1 || setting.saveItem >= saveHeaderItems || taken[setting.saveItem]) return false;
        taken[setting.saveItem] = true;
    }
    return true;
}();
static_assert(settingItemsApart, "two settings share an item of the save header, or one lies outside it");
constexpr HeaderItems headerItems = [] {
    bool taken[saveHeaderItems] = {};
    for (const Setting& setting : settingTable) taken[setting.saveItem] = true;
    int free[4] = {};
    int n = 0;
    for (int k = 0; k < saveHeaderItems; ++k)
        if (!taken[k]) free[n++] = k;
    return HeaderItems{free[0], free[1], free[2], free[3]};
}();

bool within(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

// Cell text is built in a buffer of this size and handed on whenever it holds more than flushAt
// characters; the longest item, "(L)v," with a ten-digit L, fits in the room above.
constexpr std::size_t cellBufferBytes = 64000;
constexpr std::size_t cellFlushAt = 63980;

// No item of a save is longer than this; a longer one (a run of leading zeros) is damage.
constexpr std::size_t itemLimit = 64;

// The code of cell x of a packed row.
unsigned packedCode(const uint8_t* packed, int x)
{
    return (packed[x >> 2] >> ((x & 3) * 2)) & 3u;
}

// Sets cells c .. c + length - 1 (length at least 1) of a packed row, still 0 there, to code v: the
// bytes at either end through a mask of their cells in the run, the bytes between at once. The
// cells already hold code 0, the long runs of sky.
void packRun(uint8_t* packed, int c, int length, unsigned v)
{
    if (v == 0) return;
    const int end = c + length;
    const uint8_t fill = uint8_t(v * 0x55u);
    const int first = c >> 2, last = (end - 1) >> 2;
    const uint8_t fromFirst = uint8_t(0xFFu << ((c & 3) * 2));
    const uint8_t toLast = uint8_t(0xFFu >> ((3 - ((end - 1) & 3)) * 2));
    if (first == last) {
        packed[first] |= fill & fromFirst & toLast;
        return;
    }
    packed[first] |= fill & fromFirst;
    if (last - first > 1) std::memset(packed + first + 1, fill, std::size_t(last - first - 1));
    packed[last] |= fill & toLast;
}

// Whether every cell of a packed row of width cells holds code v.
bool wholeRowOf(const uint8_t* packed, int width, unsigned v)
{
    const int bytes = width / 4;
    for (int i = 0; i < bytes; ++i)
        if (packed[i] != uint8_t(v * 0x55u)) return false;
    for (int x = 4 * bytes; x < width; ++x)
        if (packedCode(packed, x) != v) return false;
    return true;
}

// Reads the cell items into rows: exactly width x height cells, codes 0 to 3, runs within their
// row, a Border ring, and nothing after them but white space. False on any fault.
bool parseCells(ReadWindow& in, int width, int height, PackedRows& rows)
{
    rows.width = width;
    rows.height = height;
    rows.rowBytes = (std::size_t(width) + 3) / 4;
    rows.bits.assign(rows.rowBytes * std::size_t(height), 0);
    const unsigned border = unsigned(CellCode::Border);
    for (int r = 0; r < height; ++r) {
        uint8_t* packed = rows.bits.data() + std::size_t(r) * rows.rowBytes;
        int c = 0;
        while (c < width) {
            in.ensure(itemLimit);
            const char* p = in.p;
            const char* const end = in.end;
            if (p == end) return false;
            // Most items of a varied world are one code and its comma.
            if (end - p >= 2 && uint8_t(*p - '0') <= 3 && p[1] == ',') {
                packed[c >> 2] |= uint8_t(unsigned(*p - '0') << ((c & 3) * 2));
                ++c;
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
            long long v = 0;
            if (end - p >= 2 && uint8_t(*p - '0') <= 3 && p[1] == ',') {
                v = *p - '0';
                p += 2;
            } else {
                Reader item{p, end};
                if (!item.item(v) || v < 0 || v > 3) return false;
                p = item.p;
            }
            if (std::size_t(p - start) > itemLimit) return false;
            in.p = p;
            packRun(packed, c, int(length), unsigned(v));
            c += int(length);
        }
        // The Border ring: the top and bottom rows whole, every other row at both ends.
        if (r == 0 || r == height - 1) {
            if (!wholeRowOf(packed, width, border)) return false;
        } else if (packedCode(packed, 0) != border || packedCode(packed, width - 1) != border) {
            return false;
        }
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

}  // namespace

void appendInt(std::string& out, long long v)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

bool encodeCellsThrough(const CellCode* cells, int width, int height, const CellTextSink& flush)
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

bool parseSaveFrom(ReadWindow& in, std::size_t textSize, SaveHeader& header, PackedRows& rows)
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

void unpackRows(const PackedRows& rows, CellCode* cells)
{
    const int width = rows.width, height = rows.height;
    if (width <= 0 || height <= 0) return;
    const std::size_t h = std::size_t(height);
    const std::ptrdiff_t down = -std::ptrdiff_t(rows.rowBytes);
    // Sixteen grid columns at a time, the four bytes that hold them in each row: those bytes are read
    // down the rows once, into a column of words that stays in the first-level cache, and each grid
    // column is then written forward from it whole, four cells a store, the shift and mask the same
    // for every word. One store a cell, each to one of four columns at once, took about twice as long.
    std::vector<uint32_t> words(h);
    for (int x0 = 0; x0 < width; x0 += 16) {
        const int columns = std::min(16, width - x0);
        const std::size_t bytes = std::size_t(columns + 3) / 4;
        const uint8_t* bottom = rows.bits.data() + std::size_t(height - 1) * rows.rowBytes + std::size_t(x0 >> 2);
        for (std::size_t y = 0; y < h; ++y) {
            const uint8_t* in = bottom + std::ptrdiff_t(y) * down;
            uint32_t w = 0;
            if (bytes == 4) {
                std::memcpy(&w, in, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
                w = __builtin_bswap32(w);
#endif
            } else {
                for (std::size_t i = 0; i < bytes; ++i) w |= uint32_t(in[i]) << (8 * i);
            }
            words[y] = w;
        }
        const uint32_t* from = words.data();
        for (int k = 0; k < columns; ++k) {
            CellCode* column = cells + std::size_t(x0 + k) * h;
            const unsigned shift = 2u * unsigned(k);
            for (std::size_t y = 0; y < h; ++y) column[y] = CellCode((from[y] >> shift) & 3u);
        }
    }
}

namespace {

// Gives record a grid of the rows' size, filled from them.
void fillRecordCells(const PackedRows& rows, SaveRecord& record)
{
    record.cells.assign(std::size_t(rows.width) * std::size_t(rows.height), CellCode::Empty);
    unpackRows(rows, record.cells.data());
}

}  // namespace

void encodeSaveHeader(const SaveHeader& header, std::string& out)
{
    long long items[saveHeaderItems];
    const HeaderItems& at = headerItems;
    items[at.timeStamp] = header.timeStamp;
    for (const Setting& setting : settingTable) items[setting.saveItem] = header.settings.*setting.field;
    items[at.playerX10] = header.playerX10;
    items[at.playerY10] = header.playerY10;
    items[at.score] = header.score;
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
    long long items[saveHeaderItems];
    for (int k = 0; k < saveHeaderItems; ++k) {
        // The time stamp alone takes 64 bits; every other item is a 32-bit number.
        if (k == headerItems.timeStamp ? !r.item(items[k]) : !r.item32(items[k])) return false;
    }
    SaveHeader h;
    h.timeStamp = items[headerItems.timeStamp];
    for (const Setting& setting : settingTable) h.settings.*setting.field = static_cast<int32_t>(items[setting.saveItem]);
    h.playerX10 = static_cast<int32_t>(items[headerItems.playerX10]);
    h.playerY10 = static_cast<int32_t>(items[headerItems.playerY10]);
    h.score = static_cast<int32_t>(items[headerItems.score]);
    header = h;
    consumed = std::size_t(r.p - text.data());
    return true;
}

bool saveHeaderInBounds(const SaveHeader& header)
{
    const GameSettings& s = header.settings;
    for (const Setting& setting : settingTable)
        if (!within(s.*setting.field, setting.loadMin, setting.loadMax)) return false;
    const long long perColumn = (long long)s.particleDensity * s.worldHeight / 100;
    if (perColumn * s.worldWidth > saveMaxParticles) return false;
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
    ReadWindow in(text);
    PackedRows rows;
    if (!parseSaveFrom(in, text.size(), record.header, rows)) return false;
    fillRecordCells(rows, record);
    return true;
}

bool readSaveThroughWindow(std::FILE* file, std::size_t window, SaveHeader& header, PackedRows& rows)
{
    ReadWindow in(file, std::max(window, saveHeaderBytes), saveMaxFileBytes);
    return parseSaveFrom(in, 0, header, rows);
}

bool readSave(std::FILE* file, std::size_t window, SaveRecord& record)
{
    PackedRows rows;
    if (!readSaveThroughWindow(file, window, record.header, rows)) return false;
    fillRecordCells(rows, record);
    return true;
}
