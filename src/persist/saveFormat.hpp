#pragma once
// The save format: one line of comma-terminated numbers with runs for long rows. No SDL, and no
// file is opened here: the slots hand in the stream a save is read from or written to.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "persist/readWindow.hpp"
#include "world/grid.hpp"
#include "world/settings.hpp"

// The header of a save: the time stamp, the settings at their items (settingTable), then the player's
// x and y and the score in the items left over.
struct SaveHeader {
    int64_t timeStamp = 0;     // seconds since 1970
    GameSettings settings;
    int32_t playerX10 = 0;     // the player's position in tenths of a cell, truncated
    int32_t playerY10 = 0;
    int32_t score = 0;
};

// A whole save, checked: cells laid out like the world grid (column after column, row 0 first).
struct SaveRecord {
    SaveHeader header;
    std::vector<CellCode> cells;
};

// Items in a save's header.
inline constexpr int saveHeaderItems = 1 + settingCount + 3;
// Limits a save must keep to be loaded besides each setting's own (settingTable): every game the
// settings screen can set lies well inside them.
inline constexpr int64_t saveMaxParticles = 4500000;   // particles per column times width
inline constexpr int32_t saveMaxScore = 1000000000;
// Longest file a save within the limits can take (two characters per cell at most), with slack.
inline constexpr std::size_t saveMaxFileBytes =
    2u * std::size_t(settingOf(&GameSettings::worldWidth).loadMax) * std::size_t(settingOf(&GameSettings::worldHeight).loadMax) + 1024u;
// The header always fits in this many leading bytes.
inline constexpr std::size_t saveHeaderBytes = 256;
// Bytes of a save file that a load holds at once while it reads.
inline constexpr std::size_t saveReadWindow = std::size_t(1) << 18;

// Appends the header items.
void encodeSaveHeader(const SaveHeader& header, std::string& out);
// Appends the cells of a width x height grid (column after column), rows from the top, runs of 5 or more as "(L)v,".
void encodeSaveCells(const CellCode* cells, int width, int height, std::string& out);
// Reads the header items from the start of text; consumed is the length they took. False on any syntax fault.
bool parseSaveHeader(std::string_view text, SaveHeader& header, std::size_t& consumed);
// Whether a header's settings, player and score lie within the save limits.
bool saveHeaderInBounds(const SaveHeader& header);
// Parses and checks a whole save into record: header in bounds within its leading bytes, exactly the cells
// announced, codes 0 to 3, runs within their row, no item over 64 characters, a Border ring. False (record
// unspecified) on any fault.
bool parseSave(std::string_view text, SaveRecord& record);
// Whether a grid of width x height has Border all round.
bool hasBorderRing(const CellCode* cells, int width, int height);

// --- the pieces the slots stream a save through ---
// Appends v in decimal.
void appendInt(std::string& out, long long v);
// Takes one piece of cell text (data, length); false stops the encoding.
using CellTextSink = std::function<bool(const char*, std::size_t)>;
// Encodes the cells of a width x height grid (column after column), rows from the top, passing the
// text to flush(data, length) piece by piece; false as soon as flush fails.
bool encodeCellsThrough(const CellCode* cells, int width, int height, const CellTextSink& flush);

// The cells of a save in the file's order (rows from the top, each from column 0), two bits a cell:
// all a load holds of the new world while it checks the file, a sixteenth of the grid it will fill.
struct PackedRows {
    int width = 0;
    int height = 0;
    std::size_t rowBytes = 0;
    std::vector<uint8_t> bits;
};

// Reads and checks a whole save: the header (within its leading bytes, as the slot scan reads it)
// in bounds, then its cells. False on any fault. textSize, when known, refuses a text too short for
// the size it announces before anything is allocated for that size.
bool parseSaveFrom(ReadWindow& in, std::size_t textSize, SaveHeader& header, PackedRows& rows);
// Fills a grid of the rows' size (column after column, row 0 first) from them.
void unpackRows(const PackedRows& rows, CellCode* cells);
// Reads and checks a whole save from file through a window of the given size (raised to the least
// the reader needs), as a load does.
bool readSaveThroughWindow(std::FILE* file, std::size_t window, SaveHeader& header, PackedRows& rows);
// Reads and checks a whole save from file as a load does, through a read window of window bytes;
// the same checks as parseSave.
bool readSave(std::FILE* file, std::size_t window, SaveRecord& record);
