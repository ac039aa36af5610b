#pragma once
// A menu as one table of items: what each shows, where it is drawn and clicked, what a click reports.
#include <span>
#include "ui/layout.hpp"
#include "ui/screenEvent.hpp"

struct MenuItem {
    const char16_t* text;
    ClickTarget target;
    ScreenEvent choice;   // reported when the item is clicked
};

// The choice of the first item under the pointer; None when the pointer is over none.
ScreenEvent clickedItem(std::span<const MenuItem> items);
// Draws an item's text at its target, highlighted under the pointer.
void drawItem(const MenuItem& item);
