#include "app/layoutDump.hpp"

#include <cstdio>
#include <cstdlib>
#include <span>

#include "base/regularFile.hpp"
#include "persist/saveFormat.hpp"
#include "ui/helpScreen.hpp"
#include "ui/mainMenu.hpp"
#include "ui/menu.hpp"
#include "ui/pauseMenu.hpp"
#include "ui/settingsScreen.hpp"
#include "world/settings.hpp"

namespace {

// "item MENU K CX CY HW HH", in percent, for each item of a menu.
void printItems(const char* menu, std::span<const MenuItem> items)
{
    for (std::size_t k = 0; k < items.size(); ++k) {
        const ClickTarget& t = items[k].target;
        std::printf("item %s %zu %d %d %d %d\n", menu, k, t.cx, t.cy, t.hw, t.hh);
    }
}

// "slider J NAME LABEL_Y LINE_Y BAND_HH MIN MAX DEFAULT KNOB_MIN KNOB_DEFAULT KNOB_MAX": the rows in
// percent, the knob's x in pixels on a screen width pixels wide at the minimum, the default and the
// maximum.
void printLayout(int width, int height)
{
    std::printf("screen %d %d\n", width, height);
    printItems("main", mainMenuItems);
    printItems("pause", pauseMenuItems);
    printItems("back", {&backButton, 1});
    for (int j = 0; j < settingCount; ++j) {
        const Setting& s = settingTable[j];
        const SliderPlace place = sliderPlace(j);
        const int32_t fallback = settingDefault(s);
        std::printf("slider %d %s %d %d %d %d %d %d %d %d %d\n", j, s.name, place.labelY, place.lineY, place.band.hh,
                    s.min, s.max, fallback, sliderKnobX(j, s.min, width), sliderKnobX(j, fallback, width),
                    sliderKnobX(j, s.max, width));
    }
}

// "NAME VALUE" for each item of the save's header, then "cells N"; 1 when the save does not load.
int printSave(const char* path)
{
    std::FILE* file = openRegularFile(path);
    if (file == nullptr) {
        std::fprintf(stderr, "%s: no save\n", path);
        return 1;
    }
    SaveRecord record;
    const bool ok = readSave(file, saveReadWindow, record);
    std::fclose(file);
    if (!ok) {
        std::fprintf(stderr, "%s: damaged\n", path);
        return 1;
    }
    const SaveHeader& h = record.header;
    std::printf("timeStamp %lld\n", static_cast<long long>(h.timeStamp));
    for (const Setting& s : settingTable) std::printf("%s %d\n", s.name, static_cast<int>(h.settings.*s.field));
    std::printf("playerX10 %d\nplayerY10 %d\nscore %d\ncells %zu\n", static_cast<int>(h.playerX10),
                static_cast<int>(h.playerY10), static_cast<int>(h.score), record.cells.size());
    return 0;
}

}  // namespace

int printRequestedDump()
{
    if (const char* size = std::getenv("TARKONYA_PRINT_LAYOUT")) {
        int width = 0, height = 0;
        if (std::sscanf(size, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
            std::fprintf(stderr, "TARKONYA_PRINT_LAYOUT wants WIDTHxHEIGHT, not %s\n", size);
            return 1;
        }
        printLayout(width, height);
        return 0;
    }
    if (const char* path = std::getenv("TARKONYA_PRINT_SAVE")) return printSave(path);
    return -1;
}
