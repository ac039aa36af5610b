#pragma once
// A menu as one table of items: what each shows, where it is drawn and clicked, what a click reports.
#include <array>
#include <cstddef>
#include <span>
#include "ui/layout.hpp"
#include "ui/screens.hpp"

struct MenuItem {
    const char16_t* text;
    ClickTarget target;
    ScreenEvent choice;   // reported when the item is clicked
};

// The choice of the first item under the pointer; None when the pointer is over none.
ScreenEvent clickedItem(std::span<const MenuItem> items);
// Draws an item's text at its target, highlighted under the pointer.
void drawItem(const MenuItem& item);
// The choices of a menu's items, in order: what its clicks report.
template <std::size_t N>
constexpr std::array<ScreenEvent, N> choicesOf(const MenuItem (&items)[N])
{
    std::array<ScreenEvent, N> choices{};
    for (std::size_t k = 0; k < N; ++k) choices[k] = items[k].choice;
    return choices;
}
