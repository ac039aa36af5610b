/*
 * Scans a table of items for a click, the first hit winning, and draws single items.
 */
#include "ui/menu.hpp"
#include "ui/text.hpp"

ScreenEvent clickedItem(std::span<const MenuItem> items)
{
    for (const MenuItem& item : items) {
        if (hitTest(item.target)) return item.choice;
    }
    return ScreenEvent::None;
}

void drawItem(const MenuItem& item)
{
    drawMenuItem(item.text, item.target);
}
