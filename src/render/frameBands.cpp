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

// Copies count bytes from from to to, the whole 16-byte blocks of to with streaming stores: to is
// only written, never read into the cache.
void streamCopy(Uint8* to, const Uint8* from, std::size_t count)
{
#if defined(__SSE2__)
    const std::size_t head = std::min(count, (16 - (reinterpret_cast<std::uintptr_t>(to) & 15)) & 15);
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
    for (; count >= 16; count -= 16, to += 16, from += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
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

void record(BandPaint p, int top, int bottom)
{
    p.firstRow = std::max(top, 0);
    p.lastRow = std::min(bottom, frameBands.surface->h - 1);
    if (p.firstRow <= p.lastRow) frameBands.paints.push_back(p);
}

}  // namespace

bool bandPaintedApart(const SDL_Surface* surface, const BandPaint& first, int firstRow, int lastRow)
{
    const SDL_Rect& clip = surface->clip_rect;
    return static_cast<long>(surface->h) * surface->pitch > frameBands.apartFrameBytes &&
           surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface) && clip.x == 0 && clip.y == 0 &&
           clip.w == surface->w && clip.h == surface->h && first.rectangle && first.left <= 0 &&
           first.right >= surface->w - 1 && first.firstRow <= firstRow && first.lastRow >= lastRow;
}

void closeFrameBands()
{
    if (frameBands.bandSurface != nullptr) SDL_FreeSurface(frameBands.bandSurface);
    frameBands.bandSurface = nullptr;
    frameBands.bandBuffer = std::vector<Uint8>();
}

void beginFrameBands(SDL_Surface* surface)
{
    frameBands.surface = surface;
    frameBands.whole = false;
    frameBands.paints.clear();
}

void paintFrameBands()
{
    SDL_Surface* surface = frameBands.surface;
    frameBands.surface = nullptr;
    frameBands.bufferedBands = 0;
    if (surface == nullptr) return;
    const std::vector<BandPaint>& paints = frameBands.paints;
    if (frameBands.whole) {
        for (const BandPaint& p : paints) paintWhole(surface, p);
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
    bool streamed = false;
    for (int b = 0; b < bands; ++b) {
        const int firstRow = b * rows;
        const int lastRow = std::min(firstRow + rows, surface->h) - 1;
        SDL_Surface* target = surface;
        uint32_t k = start[b];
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
}

void paintRectangle(SDL_Surface* surface, int x0, int x1, int y0, int y1, Uint32 pixel)
{
    if (surface == nullptr || surface != frameBands.surface) {
        fillRectangle(surface, x0, x1, y0, y1, pixel);
        return;
    }
    // The clip rectangle applies when it is painted.
    BandPaint p{};
    p.left = x0;
    p.right = x1;
    p.pixel = pixel;
    p.rectangle = true;
    if (x0 <= x1) record(p, y0, y1);
}

void paintOwn(SDL_Surface* surface, BandPaint p, int top, int bottom)
{
    if (surface == nullptr || p.painter == nullptr) return;
    if (surface != frameBands.surface) {
        p.firstRow = std::max(top, 0);
        p.lastRow = std::min(bottom, surface->h - 1);
        if (p.firstRow <= p.lastRow) p.painter(surface, p, p.firstRow, p.lastRow);
        return;
    }
    record(p, top, bottom);
}

void paintFace(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, Rgba colour)
{
    const bool outline = !fillCoversOutline(xs, ys, colour);
    if (surface == nullptr || surface != frameBands.surface) {
        fillPolygon(surface, xs, ys, 4, colour);
        if (outline) outlinePolygon(surface, xs, ys, 4, colour);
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
        record(p, y0, y1);
        return;
    }
    if (!takesRows || (outline && !outlineTakesRows(surface, colour))) {
        frameBands.whole = true;
    } else {
        p.pixel = fillPixel(surface, colour);
        if (outline) p.outlinePixel = outlinePixel(surface, colour);
    }
    // Fills stay within the corners' rows, SDL_gfx's too; an outline's anti-aliased pixels stay
    // within them as well, and a row of margin on either side costs no more than a look into one
    // more band.
    const int top = std::min({ys[0], ys[1], ys[2], ys[3]}) - 1;
    const int bottom = std::max({ys[0], ys[1], ys[2], ys[3]}) + 1;
    record(p, top, bottom);
}
