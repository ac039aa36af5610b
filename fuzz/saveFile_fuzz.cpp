// Feeds arbitrary bytes to the save reader: it must never crash, and whatever it accepts must be a
// save the game could run and would write back the same way. The bytes are read as a file, through
// the reader a load uses with a window small enough that every input of a few kilobytes crosses
// many refills, and that reading must agree with the one from memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "persist/saveFormat.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    SaveHeader header;
    std::size_t consumed = 0;
    if (parseSaveHeader(text, header, consumed)) {
        if (consumed > size) __builtin_trap();
        saveHeaderInBounds(header);
    }

    // The least window the reader takes: the header's bytes.
    constexpr std::size_t smallWindow = 256;
    SaveRecord record;
    bool accepted = false;
    if (size == 0) {
        accepted = parseSave(text, record);
    } else {
        std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (file == nullptr) __builtin_trap();
        accepted = readSave(file, smallWindow, record);
        std::fclose(file);
        SaveRecord fromMemory;
        if (parseSave(text, fromMemory) != accepted) __builtin_trap();
        if (accepted && fromMemory.cells != record.cells) __builtin_trap();
    }
    if (!accepted) return 0;

    const int width = record.header.settings.worldWidth;
    const int height = record.header.settings.worldHeight;
    if (!saveHeaderInBounds(record.header)) __builtin_trap();
    if (record.cells.size() != std::size_t(width) * std::size_t(height)) __builtin_trap();
    for (CellCode c : record.cells)
        if (static_cast<int>(c) < 0 || static_cast<int>(c) > 3) __builtin_trap();
    if (!hasBorderRing(record.cells.data(), width, height)) __builtin_trap();

    std::string again;
    encodeSaveHeader(record.header, again);
    encodeSaveCells(record.cells.data(), width, height, again);
    SaveRecord back;
    if (!parseSave(again, back)) __builtin_trap();
    if (back.cells != record.cells || back.header.timeStamp != record.header.timeStamp ||
        back.header.playerX10 != record.header.playerX10 || back.header.playerY10 != record.header.playerY10 ||
        back.header.score != record.header.score || back.header.settings.gravity != record.header.settings.gravity ||
        back.header.settings.particleDensity != record.header.settings.particleDensity ||
        back.header.settings.enemyInterval != record.header.settings.enemyInterval)
        __builtin_trap();
    return 0;
}
