/*
 * Draws the entries held in leaderboard and offers that drawing as a screen; it never reads the
 * file, so readLeaderboard has to run first for new entries to show.
 */
#include "persist/leaderboardScreen.hpp"
#include "ui/screenUnit.hpp"

#include <string>

#include "persist/leaderboard.hpp"
#include "render/particles.hpp"
#include "ui/helpScreen.hpp"
#include "ui/text.hpp"

void drawLeaderboard()
{
    const Leaderboard& lb = leaderboard;
    for (int i = 0; i < lb.leaderboardCount && i < 7; ++i) {
        const LeaderboardEntry& entry = lb.leaderboardEntries[i];
        // The stored name already ends in its comma, so "Anna," with 120 becomes "Anna, 120".
        std::u16string line(entry.name);
        line += u' ';
        for (char c : std::to_string(entry.score)) line += static_cast<char16_t>(c);
        // From the third row on the height is 27 + 7 * i: 41 for i = 2, 69 for i = 6.
        if (i == 0)
            drawText(line.c_str(), 50, 20, FontSlot::Title);
        else if (i == 1)
            drawText(line.c_str(), 50, 34, FontSlot::Normal);
        else
            drawText(line.c_str(), 50, 27 + 7 * i, FontSlot::Small);
    }
    drawBackButton();
    drawMenuParticles();
}

namespace {
constexpr ScreenEvent reports[] = {ScreenEvent::BackChosen};
}  // namespace

const ScreenUnit leaderboardUnit{
    .backdrop = Backdrop::MenuParticles,
    .clear = FrameClear::Bands,
    .draw = [](const TickInput&) { drawLeaderboard(); },
    .click = backButtonClicked,
    .reports = reports,
};
