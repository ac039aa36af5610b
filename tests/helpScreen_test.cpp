/*
 * Draws the help screen at three pointer positions and checks the recorded texts: their order,
 * places and font slots. Each round empties the shared record, draws one frame and then reads it
 * back, so the nine entries belong to that frame alone.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/shell.hpp"
#include "testSupport.hpp"
#include "ui/helpScreen.hpp"
#include "ui/text.hpp"

namespace {

std::vector<testing_support::DrawnText>& drawn = testing_support::drawnTexts;

class HelpScreen : public TracedTextTest {};

}  // namespace

TEST_F(HelpScreen, DrawsEightSmallLinesAndTheBackButton)
{
    // On a height of 800 pixels 696 is 87 %, the button's centre, and 728 is 91 %, already outside
    // it.
    struct Case {
        int x, y;
        FontSlot back;
    };
    // The pointer over a help line (y 20 %) highlights nothing; over "Visszalépés" it does.
    for (const Case c : {Case{500, 160, FontSlot::Normal}, Case{500, 696, FontSlot::Highlight},
                         Case{500, 728, FontSlot::Normal}}) {
        SCOPED_TRACE(c.y);
        display.mouseX = static_cast<Uint16>(c.x);
        display.mouseY = static_cast<Uint16>(c.y);
        drawn.clear();
        drawHelp();
        ASSERT_EQ(drawn.size(), 9u);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(drawn[k].s, helpLines[k]);
            EXPECT_EQ(drawn[k].x, 50);
            EXPECT_EQ(drawn[k].y, 20 + 7 * k);
            EXPECT_EQ(drawn[k].slot, FontSlot::Small);
        }
        EXPECT_EQ(drawn[8].s, u"Visszalépés");
        EXPECT_EQ(drawn[8].y, 87);
        EXPECT_EQ(drawn[8].slot, c.back);
    }
    EXPECT_EQ(drawn[7].s, u"A játékot az ESC megnyomásával szüneteltetheted.");
}
