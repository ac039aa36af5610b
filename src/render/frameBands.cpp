#include "render/frameBands.hpp"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include "render/faceFill.hpp"
#include "render/faceOutline.hpp"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

FrameBands frameBands;

namespace {

// Paints p as the plain calls would.
void paintWhole(SDL_Surface* surface, const BandPaint& p)
{
    if (p.painter != nullptr) {
        p.painter(surface, p, p.firstRow, p.lastRow);
        return;
    }
    if (p.rectangle) {
        fillRectangle(surface, p.left, p.right, p.firstRow, p.lastRow, p.pixel);
        return;
    }
    fillPolygon(surface, p.xs, p.ys, 4, p.colour);
    if (p.outline) outlinePolygon(surface, p.xs, p.ys, 4, p.colour);
}

// Paints what p paints within rows [firstRow, lastRow].
void paintRows(SDL_Surface* surface, const BandPaint& p, int firstRow, int lastRow)
{
    if (p.painter != nullptr) {
        p.painter(surface, p, std::max(p.firstRow, firstRow), std::min(p.lastRow, lastRow));
        return;
    }
    if (p.rectangle) {
        fillRectangle(surface, p.left, p.right, std::max(p.firstRow, firstRow), std::min(p.lastRow, lastRow), p.pixel,
                      true);
        return;
    }
    fillPolygonRows(surface, p.xs, p.ys, 4, p.pixel, firstRow, lastRow);
    if (p.outline) outlinePolygonRows(surface, p.xs, p.ys, 4, p.outlinePixel, firstRow, lastRow);
}

// Copies count bytes from from to to, the whole cache lines of to with streaming stores: those are
// only written, never read into the cache. The parts of lines at either end are copied plainly, as
// streaming stores of part of a line cost far more than reading it in.
void streamCopy(Uint8* to, const Uint8* from, std::size_t count)
{
#if defined(__SSE2__)
    const std::size_t head = std::min(count, (64 - (reinterpret_cast<std::uintptr_t>(to) & 63)) & 63);
    std::memcpy(to, from, head);
    to += head, from += head, count -= head;
    for (; count >= 64; count -= 64, to += 64, from += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + 48), d);
    }
#endif
    std::memcpy(to, from, count);
}

// The surface of surface's shape whose rows [firstRow, firstRow + rows) are bandBuffer, made anew
// when the shape changes; nullptr if it cannot be made.
SDL_Surface* bandSurfaceFor(SDL_Surface* surface, int firstRow, int rows)
{
    SDL_Surface*& band = frameBands.bandSurface;
    const SDL_PixelFormat& f = *surface->format;
    if (band != nullptr && (band->w != surface->w || band->h != surface->h || band->pitch != surface->pitch ||
                            band->format->Rmask != f.Rmask || band->format->Gmask != f.Gmask ||
                            band->format->Bmask != f.Bmask || band->format->Amask != f.Amask)) {
        SDL_FreeSurface(band);
        band = nullptr;
    }
    std::vector<Uint8>& buffer = frameBands.bandBuffer;
    const std::size_t bytes = static_cast<std::size_t>(rows) * static_cast<std::size_t>(surface->pitch);
    if (buffer.size() < bytes) buffer = std::vector<Uint8>(bytes);
    if (band == nullptr) {
        band = SDL_CreateRGBSurfaceFrom(buffer.data(), surface->w, surface->h, f.BitsPerPixel, surface->pitch, f.Rmask,
                                        f.Gmask, f.Bmask, f.Amask);
        if (band == nullptr) return nullptr;
    }
    frameBands.bandFirstRow = firstRow;
    // The band's rows are where the primitives look for them: the buffer stands in for them alone,
    // and nothing outside them is painted while it does.
    band->pixels = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(buffer.data()) -
                                           static_cast<std::uintptr_t>(firstRow) * static_cast<std::uintptr_t>(surface->pitch));
    return band;
}

// Streams rows [firstRow, lastRow] of band, painted in bandBuffer, to the same rows of surface.
void copyBand(SDL_Surface* surface, int firstRow, int lastRow)
{
    const std::size_t pitch = static_cast<std::size_t>(surface->pitch);
    const std::size_t rowBytes = static_cast<std::size_t>(surface->w) * 4;
    const Uint8* from = frameBands.bandBuffer.data();
    Uint8* to = static_cast<Uint8*>(surface->pixels) + static_cast<std::size_t>(firstRow) * pitch;
    const std::size_t rows = static_cast<std::size_t>(lastRow - firstRow + 1);
    // The bytes past a row's pixels are the surface's own: left as they are.
    if (rowBytes == pitch) {
        streamCopy(to, from, rows * pitch);
        return;
    }
    for (std::size_t r = 0; r < rows; ++r) streamCopy(to + r * pitch, from + r * pitch, rowBytes);
}

// Paints rows [firstRow, lastRow] of the band's first paint, a rectangle over every column of them,
// on the band painted apart, except the columns that a later rectangle of the band's paints fills
// in all of those rows: every write there is overwritten by it, and no paint reads a pixel to write
// another, so the picture is the same.
void paintFirstApart(SDL_Surface* band, const BandPaint& first, const std::vector<BandPaint>& paints,
                     const uint32_t* later, const uint32_t* end, int firstRow, int lastRow)
{
    std::vector<std::pair<int, int>>& covered = frameBands.covered;
    covered.clear();
    for (; later != end; ++later) {
        const BandPaint& p = paints[*later];
        if (!p.rectangle || p.firstRow > firstRow || p.lastRow < lastRow) continue;
        const int left = std::max(p.left, 0), right = std::min(p.right, band->w - 1);
        if (left <= right) covered.emplace_back(left, right);
    }
    std::sort(covered.begin(), covered.end());
    int x = 0;   // the first column not yet painted or covered
    for (const auto& [left, right] : covered) {
        if (left > x) fillRectangle(band, x, left - 1, firstRow, lastRow, first.pixel, true);
        x = std::max(x, right + 1);
    }
    if (x < band->w) fillRectangle(band, x, band->w - 1, firstRow, lastRow, first.pixel, true);
}

// Whether rows [firstRow, lastRow] of surface can be painted in bandBuffer and streamed out: a
// 32-bit surface that needs no lock, clipped to nothing less than itself, whose first paint there is
// a rectangle over every column of those rows.
bool firstFillsRows(const SDL_Surface* surface, const BandPaint& first, int firstRow, int lastRow)
{
    const SDL_Rect& clip = surface->clip_rect;
    return surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface) && clip.x == 0 && clip.y == 0 &&
           clip.w == surface->w && clip.h == surface->h && first.rectangle && first.left <= 0 &&
           first.right >= surface->w - 1 && first.firstRow <= firstRow && first.lastRow >= lastRow;
}

void record(BandPaint p, int left, int right, int top, int bottom)
{
    p.firstRow = std::max(top, 0);
    p.lastRow = std::min(bottom, frameBands.surface->h - 1);
    p.firstColumn = std::max(left, 0);
    p.lastColumn = std::min(right, frameBands.surface->w - 1);
    if (p.firstRow <= p.lastRow) frameBands.paints.push_back(p);
}

bool sameShape(const KeptFrame& k, const SDL_Surface* surface)
{
    const SDL_PixelFormat& f = *surface->format;
    return k.pixels == surface->pixels && k.w == surface->w && k.h == surface->h && k.pitch == surface->pitch &&
           k.masks[0] == f.Rmask && k.masks[1] == f.Gmask && k.masks[2] == f.Bmask && k.masks[3] == f.Amask;
}

int keptIndex(const SDL_Surface* surface)
{
    for (std::size_t i = 0; i < frameBands.kept.size(); ++i) {
        if (sameShape(frameBands.kept[i], surface)) return static_cast<int>(i);
    }
    return -1;
}

// Lets go of images held, freeing each that no one else holds.
void releaseImages(std::vector<SDL_Surface*>& images)
{
    for (SDL_Surface* image : images) SDL_FreeSurface(image);
    images.clear();
}

void dropKept(int index)
{
    releaseImages(frameBands.kept[static_cast<std::size_t>(index)].images);
    frameBands.kept.erase(frameBands.kept.begin() + index);
    if (frameBands.openKept == index) frameBands.openKept = -1;
    else if (frameBands.openKept > index) --frameBands.openKept;
    // The next frame then has no record of the last one to be compared with.
    if (frameBands.lastKept == index) frameBands.lastKept = -1;
    else if (frameBands.lastKept > index) --frameBands.lastKept;
}

constexpr KeptTile mixedTile{0, 0, -1, false}, unknownTile{0, 0, -2, false};

// One step of a hash over words: a bijection of the hash so far and the word, so that words in
// another order, or another word, give another hash.
inline uint64_t hashIn(uint64_t h, uint64_t word)
{
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 32);
}

// A hash of what a paint paints with: two paints alike in it paint the same pixels over the same
// pixels. A rectangle paints from its columns, rows and pixel; a face from its corners, its colour
// (at once) or its pixels (in bands) and whether it is outlined; a paint of its own kind from its
// painter and its fields, its rows among them. Worked out once per paint, when a tile holding
// anything is first reached.
struct PaintHash {
    const BandPaint& p;
    uint64_t hash = 0;
    bool made = false;
    uint64_t operator()()
    {
        if (made) return hash;
        if (frameBands.fault == KeptFault::FaceOutOfHash && p.painter == nullptr && !p.rectangle) {
            made = true;
            return hash = 0x6A09E667F3BCC908ull;
        }
        const auto pair = [](uint32_t a, uint32_t b) { return uint64_t{a} | uint64_t{b} << 32; };
        const auto four = [](const int16_t* v) {
            return uint64_t{uint16_t(v[0])} | uint64_t{uint16_t(v[1])} << 16 | uint64_t{uint16_t(v[2])} << 32 |
                   uint64_t{uint16_t(v[3])} << 48;
        };
        uint64_t h = 0x9E3779B97F4A7C15ull;
        if (p.painter == nullptr && p.rectangle) {
            h = hashIn(h, pair(uint32_t(p.left), uint32_t(p.right)));
            h = hashIn(h, pair(uint32_t(p.firstRow), uint32_t(p.lastRow)));
            h = hashIn(h, p.pixel);
        } else {
            const uint32_t colour = uint32_t{p.colour.r} | uint32_t{p.colour.g} << 8 | uint32_t{p.colour.b} << 16 |
                                    uint32_t{p.colour.a} << 24;
            h = hashIn(h, four(p.xs));
            h = hashIn(h, four(p.ys));
            h = hashIn(h, pair(p.pixel, p.outlinePixel));
            h = hashIn(h, pair(colour, uint32_t{p.outline} | uint32_t{p.rectangle} << 1));
            if (p.painter != nullptr) {
                h = hashIn(h, reinterpret_cast<std::uintptr_t>(p.painter));
                h = hashIn(h, reinterpret_cast<std::uintptr_t>(p.image));
                h = hashIn(h, pair(p.item, uint32_t(p.left)));
                h = hashIn(h, pair(uint32_t(p.right), uint32_t(p.firstRow)));
                h = hashIn(h, pair(uint32_t(p.lastRow), uint32_t(p.firstColumn)));
                h = hashIn(h, uint32_t(p.lastColumn));
            }
        }
        // The words are small numbers: every bit of the hash is made to depend on every bit of them.
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        hash = h ^ (h >> 31);
        made = true;
        return hash;
    }
};

// What the hash of a tile that held before and now holds anything becomes once paint reaches it;
// mix is its hash if it held anything already.
inline uint64_t mixedBy(const KeptTile& before, uint64_t mix, PaintHash& paint)
{
    if (before.at >= 0) {
        mix = hashIn(hashIn(0x2545F4914F6CDD1Dull, uint64_t{before.first} | uint64_t{before.second} << 32),
                     uint64_t(uint32_t(before.at)) | uint64_t{before.acrossRows} << 32);
    }
    return hashIn(mix, paint());
}

// What a line of length pixels holds that held first before at and second from at on (first alone
// at 0), once [lo, hi] of it (reaching into it) is painted pixel: one pixel or two, or mixedTile when
// that would take more. Of a tile whose rows (or columns) hold the same, what the tile holds.
KeptTile overlayLine(Uint32 first, Uint32 second, int at, int lo, int hi, int length, Uint32 pixel)
{
    // Painting what the line holds there already changes nothing.
    if (pixel == (lo < at ? first : second) && pixel == (hi < at ? first : second)) return KeptTile{first, second, at, false};
    // The line falls into runs between the cuts; each run holds pixel or what it held.
    int cuts[4] = {lo, hi + 1, at, length};
    const auto order = [&](int a, int b) {
        if (cuts[a] > cuts[b]) std::swap(cuts[a], cuts[b]);
    };
    order(0, 1), order(1, 2), order(0, 1);   // length, the last, is the largest
    KeptTile out{};
    int runs = 0;
    int from = 0;
    for (const int cut : cuts) {
        if (cut <= from) continue;
        const Uint32 v = from >= lo && from <= hi ? pixel : from < at ? first : second;
        if (runs == 0) {
            out = KeptTile{v, v, 0, false};
            runs = 1;
        } else if (v != out.second) {
            if (runs == 2) return mixedTile;
            out.second = v;
            out.at = from;
            runs = 2;
        }
        from = cut;
    }
    return out;
}

// What tile, of width x height pixels, holds once its columns [c0, c1] of rows [r0, r1] (reaching
// into it) are painted pixel.
KeptTile overlay(KeptTile tile, int c0, int c1, int r0, int r1, int width, int height, Uint32 pixel)
{
    c0 = std::max(c0, 0), c1 = std::min(c1, width - 1);
    r0 = std::max(r0, 0), r1 = std::min(r1, height - 1);
    const bool allColumns = c0 == 0 && c1 == width - 1, allRows = r0 == 0 && r1 == height - 1;
    if (allColumns && allRows) return KeptTile{pixel, pixel, 0, false};
    if (tile.at < 0 || (!allColumns && !allRows)) return mixedTile;
    // A cut the other way stays, and a third pixel shows.
    if (tile.at > 0 && tile.acrossRows == allRows) return mixedTile;
    KeptTile out = allRows ? overlayLine(tile.first, tile.second, tile.at, c0, c1, width, pixel)
                           : overlayLine(tile.first, tile.second, tile.at, r0, r1, height, pixel);
    out.acrossRows = out.at > 0 && !allRows;
    return out;
}

// Sets what the tiles of kept's next record that the paint p's columns and rows reach hold after it:
// of a rectangle of pixel, what overlay gives; mixedTile else, with the paint in its hash.
void markTiles(KeptFrame& kept, const BandPaint& p)
{
    constexpr int tw = KeptFrame::tileColumns, th = KeptFrame::tileRows;
    const int x0 = p.firstColumn, x1 = p.lastColumn, y0 = p.firstRow, y1 = p.lastRow;
    const Uint32 pixel = p.pixel;
    PaintHash hash{p};
    const int t0 = x0 / tw, t1 = x1 / tw;
    for (int r = y0 / th; r <= y1 / th; ++r) {
        const std::size_t rowStart = static_cast<std::size_t>(r) * static_cast<std::size_t>(kept.columns);
        KeptTile* row = kept.next.data() + rowStart;
        uint64_t* mixes = kept.nextMix.data() + rowStart;
        if (!p.rectangle) {
            for (int t = t0; t <= t1; ++t) {
                if (kept.nextHashed) mixes[t] = mixedBy(row[t], mixes[t], hash);
                row[t] = mixedTile;
            }
            continue;
        }
        const int height = std::min(th, kept.h - r * th);
        const auto cut = [&](int t) {
            const KeptTile before = row[t];
            row[t] = overlay(before, x0 - t * tw, x1 - t * tw, y0 - r * th, y1 - r * th, std::min(tw, kept.w - t * tw),
                             height, pixel);
            if (row[t].at < 0 && kept.nextHashed) mixes[t] = mixedBy(before, mixes[t], hash);
        };
        cut(t0);
        if (t1 == t0) continue;
        if (y0 <= r * th && y1 >= r * th + height - 1) {
            std::fill(row + t0 + 1, row + t1, KeptTile{pixel, pixel, 0, false});
        } else {
            for (int t = t0 + 1; t < t1; ++t) cut(t);
        }
        cut(t1);
    }
}

// Rows of pixels between two samples of what a kept frame's surface holds: every 32nd row of tiles.
constexpr std::size_t sampleRows = 32 * KeptFrame::tileRows;

// Takes the samples of what surface holds now that kept's frame is painted on it.
void takeSamples(KeptFrame& kept, const SDL_Surface* surface)
{
    const std::size_t count = (static_cast<std::size_t>(kept.h) + sampleRows - 1) / sampleRows;
    kept.samples.resize(count);
    kept.sampled.assign(count, 1);
    for (std::size_t k = 0; k < count; ++k) {
        std::memcpy(&kept.samples[k], static_cast<const Uint8*>(surface->pixels) + k * sampleRows * surface->pitch, 4);
    }
}

// Whether the surface still holds what kept says it shows, as far as one pixel of a row of tiles in
// every 32 (the first column of its first tile that is not mixed) tells: a framebuffer the system
// made anew where the old one was holds something else. Each pixel read is one the cache does not
// hold.
bool keptHolds(const KeptFrame& kept, const SDL_Surface* surface)
{
    if (kept.shown.empty()) return false;
    for (std::size_t k = 0; k < kept.samples.size(); ++k) {
        if (kept.sampled[k] == 0) continue;
        Uint32 pixel;
        std::memcpy(&pixel, static_cast<const Uint8*>(surface->pixels) + k * sampleRows * surface->pitch, 4);
        if (pixel != kept.samples[k]) return false;
    }
    for (int r = 0; r < kept.rows; ++r) {
        const KeptTile* row = kept.shown.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(kept.columns);
        const KeptTile* one = std::find_if(row, row + kept.columns, [](const KeptTile& t) { return t.at >= 0; });
        if (one == row + kept.columns) continue;   // the next row of tiles is looked at instead
        const Uint8* at = static_cast<const Uint8*>(surface->pixels) +
                          static_cast<std::size_t>(r * KeptFrame::tileRows) * static_cast<std::size_t>(surface->pitch) +
                          static_cast<std::size_t>((one - row) * KeptFrame::tileColumns) * 4;
        Uint32 pixel;
        std::memcpy(&pixel, at, 4);
        if (pixel != one->first) return false;
        r += 31;
    }
    return true;
}

// Whether a tile that now holds now must be written over one that held before; nowMix and beforeMix
// are their hashes where they hold anything.
inline bool tileChanges(const KeptTile& now, const KeptTile& before, uint64_t nowMix, uint64_t beforeMix)
{
    if (now.at < 0) return before.at != -1 || nowMix != beforeMix;
    return ((now.first ^ before.first) | (now.second ^ before.second) | static_cast<Uint32>(now.at ^ before.at) |
            static_cast<Uint32>(now.acrossRows ^ before.acrossRows)) != 0;
}
// The same for two tiles that hold one or two pixels.
inline bool tileChanges(const KeptTile& now, const KeptTile& before)
{
    return tileChanges(now, before, 0, 0);
}

// Adds to frameBands.changed the tiles where the frame of the record index, about to be painted,
// differs from the last frame painted (its record's shown, what that frame left with the paints noted
// after its bands); the hashes of mixed tiles are those of their paints, alike on every record.
void markChanged(int index)
{
    FrameBands& f = frameBands;
    const int lastIndex = f.lastKept;
    f.lastKept = index;
    if (f.changedState == ChangedState::NotKnown) return;
    const KeptFrame& now = f.kept[static_cast<std::size_t>(index)];
    const KeptFrame* last = lastIndex >= 0 ? &f.kept[static_cast<std::size_t>(lastIndex)] : nullptr;
    ChangedTiles& changed = f.changed;
    if (last == nullptr || last->shown.empty() || last->columns != now.columns || last->rows != now.rows ||
        (f.changedState == ChangedState::Known && (changed.columns != now.columns || changed.rows != now.rows))) {
        f.changedState = ChangedState::NotKnown;
        return;
    }
    if (f.changedState == ChangedState::NonePainted) {
        changed.columns = now.columns;
        changed.rows = now.rows;
        changed.tiles.assign(now.next.size(), 0);
        f.changedState = ChangedState::Known;
    }
    const bool hashed = now.nextHashed && last->shownHashed;
    uint8_t* tiles = changed.tiles.data();
    for (std::size_t i = 0; i < now.next.size(); ++i) {
        tiles[i] = static_cast<uint8_t>(
            tiles[i] | tileChanges(now.next[i], last->shown[i], hashed ? now.nextMix[i] : 0, hashed ? last->shownMix[i] : 1));
    }
}

// Writes count pixels (a tile's row, count at most tileColumns) from span on: left over the first
// at, right over the rest; a whole cache line with streaming stores. A row that is no cache line of
// its own (a surface whose rows do not start on one) is written with plain stores: streaming stores
// of parts of two lines cost far more than reading them in.
void streamTileRow(Uint32* span, int count, Uint32 left, Uint32 right, int at)
{
#if defined(__SSE2__)
    if (count == KeptFrame::tileColumns) {
        const __m128i l = _mm_set1_epi32(static_cast<int>(left)), r = _mm_set1_epi32(static_cast<int>(right));
        const __m128i cut = _mm_set1_epi32(at);
        const bool line = (reinterpret_cast<std::uintptr_t>(span) & 63) == 0;
        for (int q = 0; q < 4; ++q) {
            const __m128i before = _mm_cmpgt_epi32(cut, _mm_setr_epi32(4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3));
            const __m128i four = _mm_or_si128(_mm_and_si128(before, l), _mm_andnot_si128(before, r));
            if (line) _mm_stream_si128(reinterpret_cast<__m128i*>(span + 4 * q), four);
            else _mm_storeu_si128(reinterpret_cast<__m128i*>(span + 4 * q), four);
        }
        return;
    }
#endif
    for (int x = 0; x < count; ++x) span[x] = x < at ? left : right;
}

// Paints rows [firstRow, lastRow] of a kept frame whose clear is clear and whose paints after it in
// the band are later to end. The columns of tiles where more paints show in any of the band's rows
// (mixed tiles) are painted in band, the surface over bandBuffer: the clear there, then every paint
// in order, a rectangle only in those columns. On the surface only what changes is written, with
// streaming stores (plain ones unless streams), nothing read: the mixed tiles copied from band, and
// every other tile whose pixels the surface does not hold yet filled with them.
void paintKept(SDL_Surface* surface, SDL_Surface* band, const KeptFrame& kept, Uint32 clear,
               const std::vector<BandPaint>& paints, const uint32_t* later, const uint32_t* end, int firstRow, int lastRow,
               bool streams)
{
    constexpr int tw = KeptFrame::tileColumns, th = KeptFrame::tileRows;
    const std::size_t columns = static_cast<std::size_t>(kept.columns);
    const KeptTile* now = kept.next.data();
    const KeptTile* shown = kept.shown.empty() ? nullptr : kept.shown.data();
    // Whether tile t of the row of tiles that starts at tile start changes; without hashes of both
    // frames every tile that holds anything does.
    const bool hashed = kept.shownHashed && kept.nextHashed;
    const bool skipChanged = frameBands.fault == KeptFault::ChangedTileSkipped;
    const auto changes = [&](std::size_t start, std::size_t t) {
        const std::size_t i = start + t;
        if (shown == nullptr) return true;
        if (skipChanged && now[i].at == -1 && shown[i].at == -1) return false;
        return tileChanges(now[i], shown[i], hashed ? kept.nextMix[i] : 0, hashed ? kept.shownMix[i] : 1);
    };
    // The band's columns of tiles painted apart: those of mixed tiles that change. A tile that does
    // not among them is painted there too, and left there.
    static std::vector<uint8_t> apartColumns;
    apartColumns.assign(columns, 0);
    uint8_t* __restrict apart = apartColumns.data();
    for (int r = firstRow / th; r <= lastRow / th; ++r) {
        const std::size_t start = static_cast<std::size_t>(r) * columns;
        const KeptTile* __restrict row = now + start;
        if (!hashed) {
            for (std::size_t t = 0; t < columns; ++t) apart[t] = static_cast<uint8_t>(apart[t] | (row[t].at < 0));
            continue;
        }
        for (std::size_t t = 0; t < columns; ++t) {
            if (row[t].at < 0 && apart[t] == 0 && changes(start, t)) apart[t] = 1;
        }
    }
    // Calls fill(x0, x1) with the columns of each run of columns of tiles painted apart that columns
    // [left, right] reach, clipped to them.
    const auto forEachApartRun = [&](int left, int right, auto fill) {
        for (int t = left / tw; t <= right / tw; ++t) {
            if (apart[t] == 0) continue;
            int e = t;
            while (e < right / tw && apart[e + 1] != 0) ++e;
            fill(std::max(left, t * tw), std::min(right, e * tw + tw - 1));
            t = e;
        }
    };
    // apartBefore[t]: how many of the columns of tiles before t are painted apart.
    static std::vector<uint16_t> apartBefore;
    apartBefore.resize(columns + 1);
    apartBefore[0] = 0;
    for (std::size_t t = 0; t < columns; ++t) apartBefore[t + 1] = static_cast<uint16_t>(apartBefore[t] + apart[t]);
    forEachApartRun(0, kept.w - 1, [&](int x0, int x1) { fillRectangle(band, x0, x1, firstRow, lastRow, clear, true); });
    for (; later != end; ++later) {
        const BandPaint& p = paints[*later];
        if (!p.rectangle) {
            // What a paint leaves outside the columns painted apart is never copied to the surface,
            // nor read by a later paint that is: one that reaches none of them is not painted.
            if (p.firstColumn <= p.lastColumn && apartBefore[p.lastColumn / tw + 1] != apartBefore[p.firstColumn / tw]) {
                paintRows(band, p, firstRow, lastRow);
            }
            continue;
        }
        const int top = std::max(p.firstRow, firstRow), bottom = std::min(p.lastRow, lastRow);
        forEachApartRun(p.firstColumn, p.lastColumn,
                        [&](int x0, int x1) { fillRectangle(band, x0, x1, top, bottom, p.pixel, true); });
    }
    const std::size_t pitch = static_cast<std::size_t>(surface->pitch);
    Uint8* to = static_cast<Uint8*>(surface->pixels);
    const Uint8* from = frameBands.bandBuffer.data() - static_cast<std::size_t>(firstRow) * pitch;
    // What a row of tiles writes, written along the row, one row of pixels after another: runs of
    // mixed tiles, and runs of tiles alike that the surface does not hold there yet, but tiles of two
    // pixels side by side one by one.
    struct Run {
        int x0, count;
        KeptTile tile;
    };
    static std::vector<Run> runs;
    for (int r = firstRow / th; r <= lastRow / th; ++r) {
        const std::size_t start = static_cast<std::size_t>(r) * columns;
        const KeptTile* row = now + start;
        runs.clear();
        const bool counts = shown != nullptr && r * th >= firstRow;   // once a tile
        for (int t = 0; t < kept.columns; ++t) {
            const KeptTile& v = row[t];
            if (counts && v.at < 0) ++frameBands.mixedTiles;
            if (!changes(start, t)) {
                if (counts && v.at < 0) ++frameBands.repeatedTiles;
                continue;
            }
            int e = t;
            if (v.at < 0) {
                while (e + 1 < kept.columns && row[e + 1].at < 0 && changes(start, e + 1)) ++e;
            } else if (v.at == 0 || v.acrossRows) {
                while (e + 1 < kept.columns && !tileChanges(row[e + 1], v) && changes(start, e + 1)) ++e;
            }
            runs.push_back(Run{t * tw, std::min(e * tw + tw, kept.w) - t * tw, v});
            if (counts) frameBands.writtenTiles += e - t + 1;
            t = e;
        }
        for (int y = std::max(firstRow, r * th); y <= std::min(lastRow, r * th + th - 1); ++y) {
            for (const Run& run : runs) {
                const std::size_t at = static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(run.x0) * 4;
                Uint32* span = reinterpret_cast<Uint32*>(to + at);
                const KeptTile& v = run.tile;
                if (!streams) {
                    if (v.at < 0) {
                        std::memcpy(to + at, from + at, static_cast<std::size_t>(run.count) * 4);
                    } else if (v.at == 0 || v.acrossRows) {
                        std::fill_n(span, run.count, y - r * th < v.at ? v.first : v.second);
                    } else {
                        for (int x = 0; x < run.count; ++x) span[x] = x < v.at ? v.first : v.second;
                    }
                } else if (v.at < 0) {
                    streamCopy(to + at, from + at, static_cast<std::size_t>(run.count) * 4);
                } else if (v.at == 0 || v.acrossRows) {
                    streamSpan(span, run.count, y - r * th < v.at ? v.first : v.second);
                } else {
                    streamTileRow(span, run.count, v.first, v.second, v.at);
                }
            }
        }
    }
}

// The record of the frame of paints on surface, with what the surface shows now in its shown
// (empty if that is not known) and what the frame leaves in each tile in its next; nullptr, with
// any record of surface dropped, unless surface keeps its frames and the frame's first paint is
// the clear of the whole surface.
KeptFrame* keepFrame(const SDL_Surface* surface, const std::vector<BandPaint>& paints)
{
    int index = keptIndex(surface);
    const bool keeps = frameBands.keepsFrames && !paints.empty() && firstFillsRows(surface, paints[0], 0, surface->h - 1);
    if (!keeps) {
        if (index >= 0) dropKept(index);
        return nullptr;
    }
    std::vector<KeptFrame>& frames = frameBands.kept;
    if (index < 0) {
        constexpr std::size_t mostKept = 4;
        if (frames.size() >= mostKept) dropKept(0);
        KeptFrame k;
        const SDL_PixelFormat& f = *surface->format;
        k.pixels = surface->pixels;
        k.w = surface->w;
        k.h = surface->h;
        k.pitch = surface->pitch;
        k.masks[0] = f.Rmask, k.masks[1] = f.Gmask, k.masks[2] = f.Bmask, k.masks[3] = f.Amask;
        k.columns = (k.w + KeptFrame::tileColumns - 1) / KeptFrame::tileColumns;
        k.rows = (k.h + KeptFrame::tileRows - 1) / KeptFrame::tileRows;
        frames.push_back(std::move(k));
        index = static_cast<int>(frames.size()) - 1;
    }
    KeptFrame& kept = frames[static_cast<std::size_t>(index)];
    const std::size_t tiles = static_cast<std::size_t>(kept.columns) * static_cast<std::size_t>(kept.rows);
    kept.next.assign(tiles, KeptTile{paints[0].pixel, paints[0].pixel, 0, false});
    kept.nextMix.resize(tiles);
    kept.nextHashed = kept.unhashedFrames == 0;
    if (!kept.nextHashed) --kept.unhashedFrames;
    for (std::size_t i = 1; i < paints.size(); ++i) {
        if (paints[i].firstColumn <= paints[i].lastColumn) markTiles(kept, paints[i]);
    }
    if (!keptHolds(kept, surface)) kept.shown.clear();
    frameBands.openKept = index;
    return &kept;
}

// The images of the frame just painted are held by its record, those of the frame it showed before
// let go; without a record, all of them.
void holdImages(KeptFrame* kept)
{
    if (kept == nullptr) {
        releaseImages(frameBands.images);
        return;
    }
    releaseImages(kept->images);
    std::swap(kept->images, frameBands.images);
}

// The frame painted is what the surface shows now.
void keepShown(KeptFrame& kept)
{
    std::swap(kept.shown, kept.next);
    std::swap(kept.shownMix, kept.nextMix);
    // Hashes that two frames compared in turn found nearly all changed rest for a few frames.
    if (kept.shownHashed && kept.nextHashed && !kept.shown.empty()) {
        const bool changed = frameBands.repeatedTiles * 16 < frameBands.mixedTiles;
        if (changed && kept.lastChanged) kept.unhashedFrames = frameBands.unhashedAfterChange;
        kept.lastChanged = changed;
    }
    kept.shownHashed = kept.nextHashed;
}

}  // namespace

bool bandPaintedApart(const SDL_Surface* surface, const BandPaint& first, int firstRow, int lastRow)
{
    return static_cast<long>(surface->h) * surface->pitch > frameBands.apartFrameBytes &&
           firstFillsRows(surface, first, firstRow, lastRow);
}

bool recordedClearAlone(const SDL_Surface* surface, Uint32 pixel, int x0, int x1, int y0, int y1)
{
    const std::vector<BandPaint>& paints = frameBands.paints;
    if (surface == nullptr || surface != frameBands.surface || paints.empty() || paints[0].pixel != pixel ||
        !firstFillsRows(surface, paints[0], 0, surface->h - 1)) {
        return false;
    }
    return std::none_of(paints.begin() + 1, paints.end(), [&](const BandPaint& p) {
        return p.firstColumn <= x1 && p.lastColumn >= x0 && p.firstRow <= y1 && p.lastRow >= y0;
    });
}

void closeFrameBands()
{
    releaseImages(frameBands.images);
    forgetFrames();
    if (frameBands.bandSurface != nullptr) SDL_FreeSurface(frameBands.bandSurface);
    frameBands.bandSurface = nullptr;
    if (frameBands.bandRows != nullptr) SDL_FreeSurface(frameBands.bandRows);
    frameBands.bandRows = nullptr;
    frameBands.bandBuffer = std::vector<Uint8>();
}

void notePaint(const SDL_Surface* surface, int x0, int x1, int y0, int y1)
{
    if (surface == nullptr || frameBands.kept.empty()) return;
    const int index = keptIndex(surface);
    if (index < 0) return;
    if (index != frameBands.openKept) {
        dropKept(index);
        return;
    }
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface->w - 1);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, surface->h - 1);
    KeptFrame& kept = frameBands.kept[static_cast<std::size_t>(index)];
    if (x0 > x1 || y0 > y1 || kept.shown.empty()) return;
    if (x0 == 0) {
        for (std::size_t k = (static_cast<std::size_t>(y0) + sampleRows - 1) / sampleRows;
             k < kept.sampled.size() && k * sampleRows <= static_cast<std::size_t>(y1); ++k) {
            kept.sampled[k] = 0;
        }
    }
    constexpr int tw = KeptFrame::tileColumns, th = KeptFrame::tileRows;
    // Of a frame not yet handed over the paint is part; one handed over already leaves the tiles
    // not known on its record, which the next frame's changes then include.
    const bool handedOver = frameBands.changedState != ChangedState::Known || frameBands.lastKept != index;
    for (int r = y0 / th; r <= y1 / th; ++r) {
        const std::size_t start = static_cast<std::size_t>(r) * static_cast<std::size_t>(kept.columns);
        KeptTile* row = kept.shown.data() + start;
        std::fill(row + x0 / tw, row + x1 / tw + 1, unknownTile);
        if (!handedOver) std::fill_n(frameBands.changed.tiles.begin() + static_cast<std::ptrdiff_t>(start + x0 / tw), x1 / tw - x0 / tw + 1, 1);
    }
}

void clearAtOnce(SDL_Surface* surface, Uint32 pixel, bool throughSdl)
{
    forgetFrames();
    if (throughSdl) {
        SDL_FillRect(surface, nullptr, pixel);
    } else {
        fillRectangle(surface, 0, surface->w - 1, 0, surface->h - 1, pixel);
    }
}

void forgetFrames()
{
    for (KeptFrame& k : frameBands.kept) releaseImages(k.images);
    frameBands.kept.clear();
    frameBands.openKept = -1;
    frameBands.lastKept = -1;
    frameBands.changedState = ChangedState::NotKnown;
}

bool takeChangedTiles(const SDL_Surface* surface, ChangedTiles& out)
{
    FrameBands& f = frameBands;
    const bool lastOnSurface = f.lastKept >= 0 && surface != nullptr && sameShape(f.kept[static_cast<std::size_t>(f.lastKept)], surface);
    const bool known = f.changedState == ChangedState::Known && lastOnSurface;
    if (known) std::swap(out, f.changed);
    // A frame painted since without a record may hold what none knows: the next is compared with none.
    if (!lastOnSurface || f.changedState == ChangedState::NonePainted) f.lastKept = -1;
    f.changedState = ChangedState::NonePainted;
    return known;
}

SDL_Surface* rowsSurface(SDL_Surface* target, int& firstRowOf)
{
    firstRowOf = 0;
    if (target == nullptr || target != frameBands.bandSurface) return target;
    const std::vector<Uint8>& buffer = frameBands.bandBuffer;
    const int rows = static_cast<int>(buffer.size() / static_cast<std::size_t>(target->pitch));
    SDL_Surface*& band = frameBands.bandRows;
    const SDL_PixelFormat& f = *target->format;
    if (band != nullptr && (band->pixels != buffer.data() || band->w != target->w || band->h != rows ||
                            band->pitch != target->pitch || band->format->Rmask != f.Rmask ||
                            band->format->Gmask != f.Gmask || band->format->Bmask != f.Bmask ||
                            band->format->Amask != f.Amask)) {
        SDL_FreeSurface(band);
        band = nullptr;
    }
    if (band == nullptr) {
        band = SDL_CreateRGBSurfaceFrom(const_cast<Uint8*>(buffer.data()), target->w, rows, f.BitsPerPixel, target->pitch,
                                        f.Rmask, f.Gmask, f.Bmask, f.Amask);
    }
    firstRowOf = frameBands.bandFirstRow;
    return band;
}

bool recordsPaints(const SDL_Surface* surface)
{
    return surface != nullptr && surface == frameBands.surface;
}

void paintWholeFrame(const SDL_Surface* surface)
{
    if (recordsPaints(surface)) frameBands.whole = true;
}

uint32_t keepPaintWords(const int32_t* words, std::size_t count)
{
    std::vector<int32_t>& kept = frameBands.paintData;
    const auto at = static_cast<uint32_t>(kept.size());
    kept.insert(kept.end(), words, words + count);
    return at;
}

const int32_t* paintWords(uint32_t at)
{
    return frameBands.paintData.data() + at;
}

void beginFrameBands(SDL_Surface* surface)
{
    frameBands.openKept = -1;
    frameBands.surface = frameBands.paintsAtOnce ? nullptr : surface;
    frameBands.whole = false;
    frameBands.paints.clear();
    releaseImages(frameBands.images);   // of a recording never painted
    frameBands.paintData.clear();
}

void paintFrameBands()
{
    SDL_Surface* surface = frameBands.surface;
    frameBands.surface = nullptr;
    frameBands.bufferedBands = 0;
    frameBands.keptBands = 0;
    const long lastWrittenBytes = static_cast<long>(frameBands.writtenTiles) * KeptFrame::tileColumns * KeptFrame::tileRows * 4;
    frameBands.writtenTiles = 0;
    frameBands.mixedTiles = frameBands.repeatedTiles = 0;
    if (surface == nullptr) return;
    const std::vector<BandPaint>& paints = frameBands.paints;
    KeptFrame* kept = keepFrame(surface, paints);
    if (kept != nullptr) {
        markChanged(frameBands.openKept);
    } else {
        frameBands.lastKept = -1;
        frameBands.changedState = ChangedState::NotKnown;
    }
    if (frameBands.whole) {
        for (const BandPaint& p : paints) paintWhole(surface, p);
        if (kept != nullptr) {
            keepShown(*kept);
            takeSamples(*kept, surface);
        }
        holdImages(kept);
        return;
    }
    // Bands of a power of two rows, the most that fit in bandBytes, so that a row's band is a shift.
    int shift = 0;
    while ((2 << shift) * surface->pitch <= frameBands.bandBytes) ++shift;
    const int rows = 1 << shift;
    const int bands = (surface->h + rows - 1) / rows;
    // Each band's list holds the paints that reach into it, in the order they were recorded.
    std::vector<uint32_t>& start = frameBands.bandStart;
    std::vector<uint32_t>& list = frameBands.bandPaints;
    start.assign(static_cast<std::size_t>(bands) + 1, 0);
    for (const BandPaint& p : paints) {
        for (int b = p.firstRow >> shift; b <= p.lastRow >> shift; ++b) ++start[static_cast<std::size_t>(b) + 1];
    }
    for (int b = 0; b < bands; ++b) start[b + 1] += start[b];
    list.resize(start[bands]);
    std::vector<uint32_t>& next = frameBands.bandNext;
    next.assign(start.begin(), start.end() - 1);
    for (uint32_t i = 0; i < paints.size(); ++i) {
        for (int b = paints[i].firstRow >> shift; b <= paints[i].lastRow >> shift; ++b) list[next[b]++] = i;
    }
    // While the last frame wrote little, the tiles are written with plain stores: the display reads
    // those lines next, and finds them in the cache; larger writes (play, its camera moving) stream
    // past it, as a whole frame would push out what the cache holds.
    const bool streams = kept == nullptr || kept->shown.empty() || lastWrittenBytes > frameBands.plainWriteBytes;
    bool streamed = false;
    for (int b = 0; b < bands; ++b) {
        const int firstRow = b * rows;
        const int lastRow = std::min(firstRow + rows, surface->h) - 1;
        SDL_Surface* target = surface;
        uint32_t k = start[b];
        if (kept != nullptr) {
            if (SDL_Surface* band = bandSurfaceFor(surface, firstRow, rows)) {
                paintKept(surface, band, *kept, paints[0].pixel, paints, &list[k + 1], list.data() + start[b + 1], firstRow,
                          lastRow, streams);
                if (!kept->shown.empty()) ++frameBands.keptBands;
                streamed = true;
                continue;
            }
        }
        if (k < start[b + 1] && bandPaintedApart(surface, paints[list[k]], firstRow, lastRow)) {
            if (SDL_Surface* band = bandSurfaceFor(surface, firstRow, rows)) {
                target = band;
                paintFirstApart(band, paints[list[k]], paints, &list[k + 1], list.data() + start[b + 1], firstRow, lastRow);
                ++k;
            }
        }
        for (; k < start[b + 1]; ++k) paintRows(target, paints[list[k]], firstRow, lastRow);
        if (target != surface) {
            copyBand(surface, firstRow, lastRow);
            ++frameBands.bufferedBands;
            streamed = true;
        }
    }
#if defined(__SSE2__)
    // Streaming stores are ordered with no others: the frame is whole once they are fenced.
    if (streamed) _mm_sfence();
#else
    (void)streamed;
#endif
    if (kept != nullptr) {
        keepShown(*kept);
        takeSamples(*kept, surface);
    }
    holdImages(kept);
}

void paintRectangle(SDL_Surface* surface, int x0, int x1, int y0, int y1, Uint32 pixel)
{
    if (surface == nullptr || surface != frameBands.surface) {
        fillRectangle(surface, x0, x1, y0, y1, pixel);
        notePaint(surface, x0, x1, y0, y1);
        return;
    }
    // The clip rectangle applies when it is painted.
    BandPaint p{};
    p.left = x0;
    p.right = x1;
    p.pixel = pixel;
    p.rectangle = true;
    if (x0 <= x1) record(p, x0, x1, y0, y1);
}

void paintOwn(SDL_Surface* surface, BandPaint p, int left, int right, int top, int bottom)
{
    if (surface == nullptr || p.painter == nullptr) return;
    if (surface != frameBands.surface) {
        p.firstRow = std::max(top, 0);
        p.lastRow = std::min(bottom, surface->h - 1);
        if (p.firstRow <= p.lastRow) p.painter(surface, p, p.firstRow, p.lastRow);
        notePaint(surface, left, right, top, bottom);
        return;
    }
    if (p.image != nullptr) {
        ++p.image->refcount;
        frameBands.images.push_back(p.image);
    }
    record(p, left, right, top, bottom);
}

void paintFace(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, Rgba colour)
{
    const bool outline = !fillCoversOutline(xs, ys, colour);
    // Fills stay within the corners' rows and columns, SDL_gfx's too; an outline's anti-aliased
    // pixels stay within them as well, and a pixel of margin on every side costs no more than a
    // look into one more band.
    const int left = std::min({xs[0], xs[1], xs[2], xs[3]}) - 1;
    const int right = std::max({xs[0], xs[1], xs[2], xs[3]}) + 1;
    const int top = std::min({ys[0], ys[1], ys[2], ys[3]}) - 1;
    const int bottom = std::max({ys[0], ys[1], ys[2], ys[3]}) + 1;
    if (surface == nullptr || surface != frameBands.surface) {
        fillPolygon(surface, xs, ys, 4, colour);
        if (outline) outlinePolygon(surface, xs, ys, 4, colour);
        notePaint(surface, left, right, top, bottom);
        return;
    }
    BandPaint p{};
    std::copy(xs, xs + 4, p.xs);
    std::copy(ys, ys + 4, p.ys);
    p.colour = colour;
    p.outline = outline;
    const bool takesRows = fillTakesRows(surface, xs, ys, 4, colour);
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (takesRows && !outline && isUprightRectangle(xs, ys)) {
        // A front face: the rectangle its fill fills, and nothing when that is empty.
        if (!uprightFill(xs, ys, x0, x1, y0, y1)) return;
        p.rectangle = true;
        p.left = x0;
        p.right = x1;
        p.pixel = fillPixel(surface, colour);
        record(p, x0, x1, y0, y1);
        return;
    }
    if (!takesRows || (outline && !outlineTakesRows(surface, colour))) {
        frameBands.whole = true;
    } else {
        p.pixel = fillPixel(surface, colour);
        if (outline) p.outlinePixel = outlinePixel(surface, colour);
    }
    record(p, left, right, top, bottom);
}
