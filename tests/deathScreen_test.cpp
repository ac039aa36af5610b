/*
 * Drives the screens that follow a lost game, from the fade through the name entry to the main
 * menu, and checks what reaches the leaderboard file. Some tests call the step, draw and edit
 * functions directly, others send SDL events through routeEvent so that the shell's switch between
 * screens is covered too. Results are read from the global nameEntry, deathFade, scoreState and
 * shell, from pixels of surface_ and from the bytes of the board file. As those globals outlive a
 * test, the fixture resets the name, the score and the board around each one.
 */
#include "ui/deathScreen.hpp"
#include "ui/nameEntry.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/shell.hpp"
#include "ui/screens.hpp"
#include "game/play.hpp"
#include "game/score.hpp"
#include "persist/leaderboard.hpp"
#include "render/particles.hpp"
#include "world/grid.hpp"
#include "world/settings.hpp"
#include "testSupport.hpp"

namespace {

using testing_support::fileBytes;

const std::string testBoardName = testing_support::processFileName("deathScreen_test", ".lst");
// Points into testBoardName, so that string has to be defined first and must not change
// afterwards.
const char* const testBoard = testBoardName.c_str();

class DeathScreen : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        testing_support::startDummyVideo();
        testing_support::openFontsOnce();
        // Names are appended to the board, so a file left by an earlier test would add lines to
        // the exact contents compared here.
        std::remove(testBoard);
        leaderboard.path = testBoard;
        clearName();
        scoreState.score = 0;
        scoreState.playerHit = false;
    }
    void TearDown() override
    {
        std::remove(testBoard);
        // Puts the default path back, so later tests do not write to this fixture's file.
        leaderboard = Leaderboard{};
        shell.currentScreen = ScreenId::MainMenu;
        scoreState.playerHit = false;
        ScreenTest::TearDown();
    }
    static void type(const std::vector<uint16_t>& codes)
    {
        // The result of editName is dropped, so a Return among the codes would not end the loop.
        for (uint16_t c : codes) editName(c);
    }
    // Copies up to the first zero, so comparing the name also checks that the buffer is
    // terminated.
    static std::u16string name() { return std::u16string(nameEntry.nameBuffer); }
};

SDL_Event keyDown(uint16_t unicode)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    // Codes past SDL 1.2's key list, such as 0x151 (337), have no key symbol and get 0; the
    // character itself travels in the unicode field.
    e.key.keysym.sym = static_cast<SDLKey>(unicode < SDLK_LAST ? unicode : 0);
    e.key.keysym.unicode = unicode;
    return e;
}

}  // namespace

TEST(DeathScreenChars, AcceptsLettersDigitsAndTheFortySixExtras)
{
    int accepted = 0;
    // The counter is wider than 16 bits, since a 16-bit one would wrap after 0xFFFF and never end
    // the loop.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) accepted += isNameChar(static_cast<char16_t>(c)) ? 1 : 0;
    EXPECT_EQ(accepted, 26 + 26 + 10 + 46);
    for (char16_t c : std::u16string(u"AZaz09őŰ€Łđ× |(")) EXPECT_TRUE(isNameChar(c)) << int(c);
    for (char16_t c : std::u16string(u",;àÀ\nčñ~_")) EXPECT_FALSE(isNameChar(c)) << int(c);
    EXPECT_FALSE(isNameChar(0));
}

TEST_F(DeathScreen, EditsTheName)
{
    struct Case {
        std::vector<uint16_t> keys;
        std::u16string expected;
    };
    // In the third case "Xy" loses y, gains 0x170 and loses it again, then loses X; the last
    // Backspace finds nothing, and z starts a new name.
    const Case cases[] = {
        {{8, 8, 'A', 'n'}, u"An"},                       // Backspace on an empty name changes nothing
        {{'B', 'e', ',', 0xE0, 0, 'l', 0x151}, u"Belő"},  // comma, "à" and code 0 refused
        {{'X', 'y', 8, 0x170, 8, 8, 8, 'z'}, u"z"},
        {{0x20AC, ' ', 0x141, '#'}, u"€ Ł#"},
    };
    for (const Case& c : cases) {
        clearName();
        type(c.keys);
        EXPECT_EQ(name(), c.expected);
        EXPECT_EQ(nameEntry.nameLength, static_cast<int>(c.expected.size()));
    }
}

TEST_F(DeathScreen, NameStopsAtNinetyNineCharacters)
{
    // The last 21 of the 120 letters are refused, which leaves index 99 for the terminating zero.
    type(std::vector<uint16_t>(120, 'a'));
    EXPECT_EQ(nameEntry.nameLength, 99);
    EXPECT_EQ(name(), std::u16string(99, u'a'));
    EXPECT_EQ(nameEntry.nameBuffer[99], 0);
    // A full name can still be edited: Backspace makes it 98 long, and b brings it back to 99.
    editName(8);
    editName('b');
    EXPECT_EQ(name(), std::u16string(98, u'a') + u"b");
}

TEST_F(DeathScreen, ReturnAppendsTheNameAndGoesToTheMainMenu)
{
    shell.currentScreen = ScreenId::NameEntry;
    scoreState.playerHit = true;
    scoreState.score = 17;
    setWorldSize(300, 200);   // the game's world, which the menu's backdrop replaces
    setParticleCount(5, true);
    initParticles();
    for (uint16_t c : {uint16_t(0xD6), uint16_t('r'), uint16_t('s'), uint16_t(0x151)}) EXPECT_FALSE(editName(c));
    EXPECT_TRUE(editName(13));   // Return ends the name and leaves it as it was
    EXPECT_EQ(name(), u"Örső");
    EXPECT_EQ(shell.currentScreen, ScreenId::NameEntry);   // the shell moves on, not the entry
    EXPECT_EQ(fileBytes(testBoard), "");
    routeEvent(keyDown(13));
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    EXPECT_FALSE(scoreState.playerHit);
    EXPECT_EQ(world.worldWidth, 70);
    EXPECT_EQ(particleTable.columns, 70);
    EXPECT_EQ(particleTable.particlesPerColumn, 2);
    // Ö is written as the single byte D6, while ő, which has no Latin-1 byte, becomes a decimal
    // character reference: 0x151 is 337.
    EXPECT_EQ(fileBytes(testBoard), "\xD6rs&#337;,17\n");
    routeEvent(keyDown(13));   // on the main menu Return records nothing more
    EXPECT_EQ(fileBytes(testBoard), "\xD6rs&#337;,17\n");
}

// At 20 ms a tick, tick 87 stands at 1740 ms and tick 88 at 1760, the first to reach 1750.
TEST_F(DeathScreen, FadeDarkensStepByStepAndEndsAfter1750Ms)
{
    startDeathFade();
    for (int tick = 1; tick <= 88; ++tick) {
        // Painted white before each step, so the pixel shows this tick's darkening alone and not
        // the sum of earlier ones.
        testing_support::fillSurface(surface_, 255, 255, 255);
        const bool over = stepDeathFade();
        EXPECT_EQ(deathFade.elapsedMs, 20 * tick);
        EXPECT_EQ(over, tick == 88) << tick;
        drawDeathFade();
        const Uint32 p = pixel(500, 400) & 0xFF;
        if (tick == 1) {
            EXPECT_LT(p, 255u);   // alpha 2
            EXPECT_GE(p, 252u);
        }
        if (tick == 44) {         // alpha 127: about half
            EXPECT_GT(p, 110u);
            EXPECT_LT(p, 145u);
        }
    }
    EXPECT_EQ(pixel(0, 0), 0u);
    EXPECT_EQ(pixel(999, 799), 0u);
    testing_support::fillSurface(surface_, 255, 255, 255);
    drawDeathFade();   // drawing alone advances nothing
    EXPECT_EQ(deathFade.elapsedMs, 20 * 88);
}

TEST_F(DeathScreen, TheShellMovesFromTheFadeToTheNameAfterEightyEightTicks)
{
    newGame(GameSettings{60, 60, 0, 450, 6000});
    scoreState.playerHit = true;
    startDeathFade();
    shell.currentScreen = ScreenId::DeathFade;
    // A user event is the shell's timer tick, and each one advances the fade by one step.
    SDL_Event tick{};
    tick.type = SDL_USEREVENT;
    for (int n = 1; n <= 87; ++n) {
        routeEvent(tick);
        ASSERT_EQ(shell.currentScreen, ScreenId::DeathFade) << n;
    }
    routeEvent(tick);
    EXPECT_EQ(shell.currentScreen, ScreenId::NameEntry);
    EXPECT_EQ(pixel(0, 0), 0u);   // the last frame of the fade is black
}

TEST_F(DeathScreen, LineBlinksWithTheCursorInAFiftyOneTickCycle)
{
    type({'A', 'n', 'n', 'a'});
    scoreState.score = 42;
    nameEntry.blinkTimer = 520;
    EXPECT_EQ(nameEntryLine(42), u"Anna| vesztett, a pontszáma 42.");
    nameEntry.blinkTimer = 500;
    EXPECT_EQ(nameEntryLine(42), u"Anna vesztett, a pontszáma 42.");

    // With steps of 20 the timer runs 20, 40 up to 1000 and the 51st step returns it to 0. The
    // cursor shows above 500, so from 520 to 1000, which is 25 ticks.
    nameEntry.blinkTimer = 0;
    int shownTicks = 0;
    for (int tick = 0; tick < 51; ++tick) {
        testing_support::fillSurface(surface_, 255, 255, 255);
        stepNameEntry();
        drawNameEntry(42);
        if (nameEntry.blinkTimer > 500) ++shownTicks;
        // Black over the white fill shows that drawNameEntry paints its own background.
        EXPECT_EQ(pixel(0, 0), 0u);
    }
    EXPECT_EQ(shownTicks, 25);
    EXPECT_EQ(nameEntry.blinkTimer, 0);   // one whole cycle
}

TEST_F(DeathScreen, NameLineIsDrawnInTheMiddle)
{
    type({'A', 'n', 'n', 'a'});
    drawNameEntry(7);
    int ink = 0;
    // These rows straddle row 400, the middle of the 800-row screen; the low threshold keeps the
    // test from depending on exact glyph shapes.
    for (int y = 380; y < 420; ++y)
        for (int x = 0; x < 1000; ++x) ink += (pixel(x, y) & 0xFF) > 128 ? 1 : 0;
    EXPECT_GT(ink, 50);
}

TEST_F(DeathScreen, EscapeTwiceFromTheFadeWritesNevtelen)
{
    startDeathFade();
    scoreState.score = 9;
    scoreState.playerHit = true;
    shell.currentScreen = ScreenId::DeathFade;
    routeEvent(keyDown('A'));   // keys other than Escape do nothing during the fade
    // The first Escape only cuts the fade short; the second ends the entry, and an empty name is
    // recorded under a default one.
    routeEvent(keyDown(27));
    EXPECT_EQ(shell.currentScreen, ScreenId::NameEntry);
    EXPECT_EQ(name(), u"");
    routeEvent(keyDown(27));
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    EXPECT_FALSE(scoreState.playerHit);
    EXPECT_EQ(fileBytes(testBoard), "N\xE9vtelen,9\n");
}

TEST_F(DeathScreen, KeysReachTheNameThroughTheShell)
{
    shell.currentScreen = ScreenId::NameEntry;
    scoreState.score = 3;
    // Backspace removes the k, and the comma, which separates name and score in the file, is
    // refused.
    for (uint16_t c : {uint16_t(0x150), uint16_t('k'), uint16_t(8), uint16_t('z'), uint16_t(',')}) routeEvent(keyDown(c));
    EXPECT_EQ(name(), u"Őz");
    routeEvent(keyDown(13));
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    EXPECT_EQ(fileBytes(testBoard), "&#336;z,3\n");
}

TEST_F(DeathScreen, ALeaderboardThatCannotTakeTheNameIsToldOnTheNameEntry)
{
    // Where the file cannot be written the entry stays and says so: Return tries again, and Escape,
    // once the entry has said so, leaves without the score.
    const std::string missing = testBoardName + ".missing/rang.lst";
    // Records the texts of a single draw; the trace is switched off again so that other drawing is
    // not collected.
    const auto drawnNote = [] {
        testing_support::drawnTexts.clear();
        text.trace = testing_support::recordDrawnText;
        drawNameEntry(5);
        text.trace = nullptr;
        std::vector<std::pair<std::u16string, int>> below;   // what is drawn under the name's line
        for (const auto& t : testing_support::drawnTexts)
            if (t.y != 50) below.emplace_back(t.s, t.y);
        return below;
    };
    const std::vector<std::pair<std::u16string, int>> note{{u"A ranglista mentése sikertelen", 60},
                                                           {u"Enter: újra, ESC: tovább mentés nélkül", 66}};
    for (const uint16_t key : {uint16_t(13), uint16_t(27)}) {
        SCOPED_TRACE(key == 13 ? "Return" : "Escape");
        clearName();
        scoreState.score = 5;
        scoreState.playerHit = true;
        shell.currentScreen = ScreenId::NameEntry;
        type({'A', 'n', 'n', 'a'});
        EXPECT_TRUE(drawnNote().empty());
        // The directory in this path does not exist, so the file cannot be opened for writing.
        leaderboard.path = missing.c_str();
        routeEvent(keyDown(key));
        EXPECT_EQ(shell.currentScreen, ScreenId::NameEntry);
        EXPECT_TRUE(scoreState.playerHit);
        EXPECT_EQ(drawnNote(), note);
        // In the Escape round this Return also fails and keeps the entry open, so the Escape below
        // still leaves without saving.
        routeEvent(keyDown(13));   // still failing
        EXPECT_EQ(shell.currentScreen, ScreenId::NameEntry);
        leaderboard.path = testBoard;
        // Whatever the file holds at the end can then only come from the next key.
        std::remove(testBoard);
        routeEvent(keyDown(key));
        EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
        EXPECT_FALSE(scoreState.playerHit);
        // The path works again by now, yet Escape writes nothing, while Return records the score
        // once despite two failed tries.
        EXPECT_EQ(fileBytes(testBoard), key == 13 ? "Anna,5\n" : "");
    }
}

TEST_F(DeathScreen, AStopRequestOnTheLastScreensRecordsTheScoreAsEscapeWould)
{
    struct Case {
        ScreenId screen;
        std::vector<uint16_t> typed;
        const char* board;   // the leaderboard afterwards
    };
    // playerHit stays false in these cases, so the screen alone decides: the fade and the name
    // entry record the score, with any name typed so far, and the others write nothing.
    const Case cases[] = {
        {ScreenId::DeathFade, {}, "N\xE9vtelen,21\n"},
        {ScreenId::NameEntry, {}, "N\xE9vtelen,21\n"},
        {ScreenId::NameEntry, {'K', 0x151, 'r'}, "K&#337;r,21\n"},
        {ScreenId::Playing, {}, ""},
        {ScreenId::PauseMenu, {}, ""},
        {ScreenId::MainMenu, {}, ""},
    };
    for (const Case& c : cases) {
        std::remove(testBoard);
        clearName();
        type(c.typed);
        scoreState.score = 21;
        shell.currentScreen = c.screen;
        onStopRequest();
        EXPECT_EQ(fileBytes(testBoard), c.board) << static_cast<int>(c.screen);
    }
}
