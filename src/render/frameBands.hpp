#pragma once
// A frame's fills and outlines kept in painter's order and painted band of rows by band of rows,
// so that a band's pixels stay in the cache while all their writes are made. Every primitive
// paints the same pixels in a band as it would paint there whole, and the bands are painted one
// after another with the primitives in their order: each pixel gets the same writes in the same
// order as painting at once.
//
// A band whose first paint fills all of it (the frame's clear) does not need what the surface held
// there: on a large surface it is painted in a buffer of the game's own, a band's rows of the
// surface's pitch that stay in the cache from band to band, and copied to the surface with
// streaming stores, so that the surface's rows are only written, never read in first. On a frame
// larger than the last-level cache holds that measured cheaper than painting in place. There the
// clear is painted only in the columns that no later rectangle fills over all of the band's rows
// (the terrain's fronts): those would be painted over anyway.
//
// A surface that keeps its frames (frameBands.keepsFrames, the game's own screen) holds from one
// frame to the next what the last frame painted there. Of a frame whose first paint clears the whole
// surface, a record keeps which tiles of the surface hold one pixel all over, or two side by side or
// one above the other, and which: the clear's where nothing else was painted, a rectangle's where it
// was the last to cover the tile, and two where the edge of the last rectangles there cuts the tile;
// of the other tiles, a hash of the paints that made them. The next frame is painted apart only in
// the tiles where more shows and the paints differ from the last frame's, and of the surface only the
// tiles that change are written, none read.
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>
#include "base/rgba.hpp"
#include "render/changedTiles.hpp"

struct BandPaint;
// Paints what a paint of its own kind paints within rows [firstRow, lastRow].
using BandPainter = void (*)(SDL_Surface* surface, const BandPaint& paint, int firstRow, int lastRow);

// One recorded fill of a rectangle, or one face: a fill of four corners and, unless the fill
// covers it, their outline; or a paint of its own kind.
struct BandPaint {
    int16_t xs[4], ys[4];   // a face's corners
    Rgba colour;            // a face's colour, for the plain calls
    int left, right;        // a rectangle's columns, both included; its rows are firstRow to lastRow
    Uint32 pixel;           // a rectangle's mapped colour, or a face's fillPixel
    Uint32 outlinePixel;    // a face's outlinePixel
    bool rectangle;
    bool outline;
    int firstRow, lastRow;   // the surface rows it may paint
    int firstColumn, lastColumn;   // and the columns
    BandPainter painter;     // set for a paint of its own kind, which paints it from the fields above
    uint32_t item;           // what such a painter paints, in its own numbering
    // An image such a paint paints from, told apart by its address: recorded, it is held (its
    // refcount raised) while any record refers to it, so no other image takes that address, and it
    // is never changed once handed over.
    SDL_Surface* image;
    uint32_t data;           // where its words lie in FrameBands::paintData, which is not what it paints
};

// What a tile of a kept frame holds: one pixel all over (at 0, first and second alike), or two where
// the edge of a rectangle cuts the tile: first over its columns before column at and second over the
// others, or (acrossRows) first over its rows before row at and second over the rest; or anything
// (at -1), what the paints that reached it made of what it held before them; or anything not known
// (at -2, painted after the bands).
struct KeptTile {
    Uint32 first = 0, second = 0;
    int at = 0;
    // A whole word, not a bool: a tile with no padding is copied as two whole words, where one with
    // padding was copied in overlapping parts that stalled on the stores just made.
    Uint32 acrossRows = 0;
};
// A frame painted on a surface that keeps its frames, as the surface holds it, tile by tile: tiles
// of tileColumns x tileRows pixels, cut short at the right and bottom borders.
struct KeptFrame {
    // A tile's rows are a cache line each. Tiles of 16 rows measured cheaper in play than of 4 or 8
    // (fewer to keep and compare) and as cheap as of 32.
    static constexpr int tileColumns = 16, tileRows = 16;
    const void* pixels = nullptr;
    int w = 0, h = 0, pitch = 0;
    Uint32 masks[4] = {0, 0, 0, 0};
    int columns = 0, rows = 0;     // tiles a row of tiles, rows of tiles
    std::vector<KeptTile> shown;   // what each tile holds, row by row; empty while that is not known
    // The first pixel of every 32nd row of tiles as the surface held it once the frame was painted,
    // where no paint after the bands has reached it since: read again before the next frame, whatever
    // its tiles hold, to tell whether the surface still holds the frame.
    std::vector<Uint32> samples;
    std::vector<uint8_t> sampled;
    std::vector<KeptTile> next;    // what the frame being painted leaves in each
    // Of each tile that holds anything (at -1), a hash of what it held before its paints and of every
    // field of each of them in order: a tile whose hash is the same as last frame's holds the same
    // pixels, and is neither painted nor written. Set only where the tile holds anything.
    std::vector<uint64_t> shownMix, nextMix;
    // Hashes pay only where paints repeat. After two frames in turn whose tiles holding anything
    // nearly all changed (a camera on the move, not a screen changed once), a few frames are painted
    // without them, those tiles then all written, before two frames hashed again tell whether they
    // pay now.
    bool shownHashed = false, nextHashed = false;   // whether shownMix and nextMix hold the hashes
    bool lastChanged = false;                       // the last frame whose hashes were compared found them changed
    int unhashedFrames = 0;                         // frames still to paint without them
    std::vector<SDL_Surface*> images;               // held for the paints of the frame it shows
};
// Whether the tiles changed by the frames painted since they were last taken are known.
enum class ChangedState { NonePainted, Known, NotKnown };
// Faults the tests put in on purpose, to show that they catch them: a face's fields left out of the
// hash of the tiles it reaches, or a tile that holds anything and changed left as it was.
enum class KeptFault { None, FaceOutOfHash, ChangedTileSkipped };

struct FrameBands {
    SDL_Surface* surface = nullptr;   // paints on it are being recorded while set
    bool paintsAtOnce = false;        // nothing is recorded: what the tests hold kept frames against
    KeptFault fault = KeptFault::None;
    bool whole = false;               // something recorded can only be painted whole
    int bandBytes = 256 * 1024;       // a band's rows take at most this much of the surface: a part of L2
    // Bands are painted apart only on surfaces of more than this many bytes. A smaller frame is
    // still in the last-level cache when the next one is painted over it, and painting it in place
    // cost less than streaming it anew (measured on the window's framebuffer at 1920x1080, 8 MB,
    // and 3840x2160, 33 MB).
    long apartFrameBytes = 16L << 20;
    std::vector<BandPaint> paints;
    std::vector<SDL_Surface*> images;   // held for the paints recorded since beginFrameBands
    std::vector<int32_t> paintData;     // words paints of their own kind keep beside their fields, for the frame recorded
    std::vector<uint32_t> bandStart;   // bandStart[b] to bandStart[b + 1]: band b's paints in order
    std::vector<uint32_t> bandPaints;
    std::vector<uint32_t> bandNext;    // while bandPaints is filled: where band b's next paint goes
    std::vector<Uint8> bandBuffer;     // the rows of the band being painted, when it is painted apart
    SDL_Surface* bandSurface = nullptr;   // the surface's shape over bandBuffer, its rows where the band's are
    // A surface over bandBuffer as memory of its own, the band's rows from its first, for the runtime's
    // blits: sdl12-compat's blit writes where the surface's pixels were made, not where they are moved.
    SDL_Surface* bandRows = nullptr;
    int bandFirstRow = 0;                 // the row of the surface that is bandRows' first
    std::vector<std::pair<int, int>> covered;   // while a band's clear is painted: columns later rectangles fill
    int bufferedBands = 0;             // of the last frame's bands, how many were painted in bandBuffer
    bool keepsFrames = false;          // the surfaces painted on hold their last frame until the next
    int keptBands = 0;                 // of the last frame's bands, how many were painted over a record of what the surface held
    int writtenTiles = 0;              // of the last frame's tiles painted over a record, how many were written
    // A kept frame is written with plain stores when the last one wrote no more than this: the menus'
    // falling cubes (about 150 KB at 1920x1080, 200 KB at 3840x2160), not play with its camera moving.
    long plainWriteBytes = 384L << 10;
    int mixedTiles = 0, repeatedTiles = 0;   // and how many held anything, and of those how many were as before
    int unhashedAfterChange = 6;       // frames painted without hashes after one whose hashes nearly all changed
    std::vector<KeptFrame> kept;       // one per surface that keeps its frames, up to a few (rotating buffers)
    int openKept = -1;                 // the record of the frame being shown, which paints after its bands still reach
    int lastKept = -1;                 // the record of the last frame painted, while nothing else was painted since
    ChangedState changedState = ChangedState::NonePainted;
    ChangedTiles changed;              // while Known: the tiles those frames changed, the noted paints among them
};

extern FrameBands frameBands;

// From now on paintRectangle and paintFace on surface are recorded instead of painted.
void beginFrameBands(SDL_Surface* surface);
// Whether paints on surface are being recorded, to be painted with the frame's bands.
bool recordsPaints(const SDL_Surface* surface);
// The frame being recorded on surface is painted whole, at once, its paints in order, as it must be
// where a paint recorded cannot be painted band by band; nothing if surface is not being recorded.
void paintWholeFrame(const SDL_Surface* surface);
// Keeps count words for a paint of its own kind until the frame recorded is painted: where they lie,
// for paintWords.
uint32_t keepPaintWords(const int32_t* words, std::size_t count);
// The words kept from at on, while the frame they were kept for is painted.
const int32_t* paintWords(uint32_t at);
// Paints everything recorded since beginFrameBands, band by band, and ends the recording. A kept
// frame's bands, and bands that bandPaintedApart, are painted in bandBuffer and streamed to the surface.
void paintFrameBands();
// Whether a band of rows [firstRow, lastRow] on surface whose first paint is first is painted apart
// from the surface: a 32-bit surface of more than apartFrameBytes that needs no lock, clipped to
// nothing less than itself, and a rectangle that fills every column of those rows.
bool bandPaintedApart(const SDL_Surface* surface, const BandPaint& first, int firstRow, int lastRow);
// Whether the frame being recorded on surface began with a clear of all of it in pixel, one that its
// bands can be painted apart under, and no paint recorded since reaches columns [x0, x1] of rows
// [y0, y1]: painted there now, a paint lands on that clear alone.
bool recordedClearAlone(const SDL_Surface* surface, Uint32 pixel, int x0, int x1, int y0, int y1);
// The surface that holds the rows of target as memory of its own, with in firstRowOf the row of
// target that is its first: target itself, or while a band is painted in bandBuffer, a surface over
// that band's rows alone; null if none can be made.
SDL_Surface* rowsSurface(SDL_Surface* target, int& firstRowOf);
// Frees bandSurface, bandRows and bandBuffer.
void closeFrameBands();
// Fills columns [x0, x1] and rows [y0, y1] of surface as fillRectangle would, or records it.
void paintRectangle(SDL_Surface* surface, int x0, int x1, int y0, int y1, Uint32 pixel);
// Paints p through its painter within rows [top, bottom] of surface, or records it; it paints
// nothing outside columns [left, right].
void paintOwn(SDL_Surface* surface, BandPaint p, int left, int right, int top, int bottom);
// Notes on the record of the frame on surface that columns [x0, x1] of rows [y0, y1] were painted at
// once, outside a recording (the paints above do so themselves); a surface with a record that is not
// the frame being shown loses its record.
void notePaint(const SDL_Surface* surface, int x0, int x1, int y0, int y1);
// Drops every record: whatever the surfaces hold now, the next frame on each is written whole.
void forgetFrames();
// Fills all of surface (within its clip rectangle) with pixel at once, as SDL_FillRect would, through
// SDL_FillRect itself when throughSdl is set, else the game's own fill; every record is dropped, as the
// frame drawn over it is not recorded.
void clearAtOnce(SDL_Surface* surface, Uint32 pixel, bool throughSdl);
// Hands over in out the tiles that the frames painted since the last call, the last of them on
// surface, may have changed from the frame painted before them, and starts anew; false when that is
// not known (no frame or one without a record painted since, a record dropped): then the whole frame counts.
bool takeChangedTiles(const SDL_Surface* surface, ChangedTiles& out);
// Fills four corners on surface and outlines them unless the fill covers the outline, or records it.
void paintFace(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, Rgba colour);
