#pragma once
// A screen as one record: what a tick draws under it and how its frame is cleared, how it steps and
// draws, how it answers the held button, a click and a key, and what it reports. The shell reads
// the record of the current screen; it has no code of its own for any one screen.
#include <array>
#include <cstdint>
#include <span>
#include "ui/screens.hpp"

// What a tick draws first, before the screen's step: nothing, the menus' falling cubes stepped by a
// tick, or the frozen scene of the game (its particles stepped by no time, then the scene).
enum class Backdrop : int { None = 0, MenuParticles = 1, FrozenScene = 2 };
// How a tick's frame is cleared: by the shell at once, the screen then drawn over it at once; or
// recorded first in the frame, together with everything drawn over it, which the frame keeps.
enum class FrameClear : int { Shell = 0, Bands = 1 };

// What a tick hands the screen.
struct TickInput {
    bool rightHeld = false;
    const uint8_t* keys = nullptr;   // the platform's keyboard state
    int32_t score = 0;
};
// What a screen's step reports.
struct TickReport {
    ScreenEvent event = ScreenEvent::None;
    bool slow = false;   // the tick ran in slow motion: the pointer is drawn grey
};

struct ScreenUnit {
    Backdrop backdrop = Backdrop::None;
    FrameClear clear = FrameClear::Shell;
    TickReport (*step)(const TickInput&) = nullptr;   // after the backdrop, before the drawing
    void (*draw)(const TickInput&) = nullptr;         // draws and advances nothing
    void (*held)() = nullptr;                         // the left button held, after the drawing
    ScreenEvent (*click)() = nullptr;                 // a left press at the pointer
    ScreenEvent (*key)(uint16_t unicode) = nullptr;   // a key other than Escape, its translated character
    ScreenEvent (*escape)() = nullptr;                // what Escape reports; null: EscapePressed
    std::span<const ScreenEvent> reports;             // what its step, click, key and Escape report besides
                                                      // EscapePressed and a stop signal, the shell's own
};

// The record of every screen, by ScreenId, and which have been given one (kept apart from the
// pointers, which a constant expression may not compare with null under every build).
struct ScreenUnits {
    std::array<const ScreenUnit*, screenCount> units{};
    std::array<bool, screenCount> given{};
    // Gives screen its record.
    constexpr void give(ScreenId screen, const ScreenUnit& unit)
    {
        units[static_cast<int>(screen)] = &unit;
        given[static_cast<int>(screen)] = true;
    }
};
// Whether every screen of ScreenId has been given its record.
constexpr bool everyScreenHasAUnit(const ScreenUnits& list)
{
    for (bool given : list.given)
        if (!given) return false;
    return true;
}
