/*
 * Drives the load menu through real save files: validSave builds the bytes, a test writes them to
 * slotPath(n), draw() records the texts of one frame, and clickAt() sends a click at a place given
 * in percent. The results are read from the recorded texts, the current screen, the loaded globals
 * and the files left on disk. A frame must be drawn before a click, because the click acts on what
 * that frame set up. The menu, settings, pointer and save directory are globals shared between
 * tests, so the fixture sets its own directory and a fresh menu before each test and puts the
 * settings and directory back afterwards.
 */
#include "persist/loadMenu.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/shell.hpp"
#include "game/mobiles.hpp"
#include "game/score.hpp"
#include "persist/saveFile.hpp"
#include "testSupport.hpp"
#include "ui/text.hpp"
#include "world/settings.hpp"

namespace {

using testing_support::writeFile;
using testing_support::exists;

using testing_support::DrawnText;
// A reference to the shared list, not a copy: it must be cleared before each frame, or the indexes
// used below would count texts of earlier frames.
std::vector<DrawnText>& drawn = testing_support::drawnTexts;

// A complete save of a 20 x 20 world with the Border ring, made stamp seconds after 1970.
std::string validSave(long long stamp, int score)
{
    SaveHeader h;
    h.timeStamp = stamp;
    h.settings = GameSettings{20, 20, 3, 450, 6000};
    h.playerX10 = 50;
    h.playerY10 = 20;
    h.score = score;
    // Cells are stored column by column: (x, y) is at x * 20 + y, so (1, 0) is element 20 and (19,
    // 19) is element 399, the last.
    std::vector<CellCode> cells(400, CellCode::Empty);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            if (x == 0 || y == 0 || x == 19 || y == 19) cells[x * 20 + y] = CellCode::Border;
    std::string text;
    // The header goes first, so cutting bytes off the end damages the cells and leaves the header
    // readable.
    encodeSaveHeader(h, text);
    encodeSaveCells(cells.data(), 20, 20, text);
    return text;
}

class LoadMenuTest : public TracedTextTest {
protected:
    void SetUp() override
    {
        TracedTextTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run at the same time out of each
        // other's slots.
        dir_ = std::string("loadMenu_") + info->name() + "_" + std::to_string(getpid());
        mkdir(dir_.c_str(), 0755);
        saveSlots.saveDirectory = dir_.c_str();
        // A successful load overwrites the global settings, so they are kept here for TearDown to
        // restore.
        settingsBefore_ = gameSettings;
        loadMenu = LoadMenu{};
        shell.currentScreen = ScreenId::LoadMenu;
    }
    void TearDown() override
    {
        // The slots are emptied first because rmdir removes only an empty directory; removing a
        // slot that was never written just fails without harm.
        for (int n = 0; n < saveSlotCount; ++n) std::remove(slotPath(n).c_str());
        rmdir(dir_.c_str());
        saveSlots.saveDirectory = "saves";
        gameSettings = settingsBefore_;
        freeMobiles();
        TracedTextTest::TearDown();
    }
    // Percent to pixels on a 1000 x 800 screen: (50, 25) becomes (500, 200).
    void pointAt(int xPercent, int yPercent)
    {
        display.mouseX = Uint16(xPercent * 10);
        display.mouseY = Uint16(yPercent * 8);
    }
    void draw()
    {
        drawn.clear();
        drawLoadMenu();
    }
    // The recorded texts are still those from before the click, so a test must call draw() again
    // to see what the click changed.
    void clickAt(int xPercent, int yPercent)
    {
        draw();   // the click uses the flags of the frame before it, as in the game
        pointAt(xPercent, yPercent);
        onClick();
    }
    // Gives text and height in drawing order and checks that each text is centred at 50 %. The
    // font is left out, so highlighting has to be checked on the recorded texts themselves.
    std::vector<std::pair<std::u16string, int>> rows() const
    {
        std::vector<std::pair<std::u16string, int>> out;
        for (const DrawnText& d : drawn) {
            EXPECT_EQ(d.x, 50);
            out.emplace_back(d.s, d.y);
        }
        return out;
    }
    std::string dir_;
    GameSettings settingsBefore_;
};

using Rows = std::vector<std::pair<std::u16string, int>>;

}  // namespace

TEST(LoadMenu, AgeBandsAtTheirEdges)
{
    struct Case {
        long long age, count;
        int band;
    };
    // Pairs of ages on either side of each limit; counts are cut, not rounded. Months have 30 days
    // but a year has 365, so 31535999 s still reads as 12 months (31535999 / 2592000 = 12.2). A
    // negative age stays in seconds with its sign.
    const Case cases[] = {
        {0, 0, 0},         {59, 59, 0},        {60, 1, 1},         {3599, 59, 1},       {3600, 1, 2},
        {86399, 23, 2},    {86400, 1, 3},      {604799, 6, 3},     {604800, 1, 4},      {2591999, 4, 4},
        {2592000, 1, 5},   {31535999, 12, 5},  {31536000, 1, 6},   {315360000, 10, 6},  {-5, -5, 0},
    };
    for (const Case& c : cases) {
        long long count = 0;
        // No case expects band -1, so a call that left the band unset would fail.
        int band = -1;
        ageBand(c.age, count, band);
        EXPECT_EQ(count, c.count) << c.age;
        EXPECT_EQ(band, c.band) << c.age;
    }
    EXPECT_EQ(saveRowLabel(300, 12), u"5 perccel ezelőtti mentés, 12 ponttal");
    EXPECT_EQ(saveRowLabel(-5, 0), u"-5 másodperccel ezelőtti mentés, 0 ponttal");
}

TEST_F(LoadMenuTest, NoSavesShowsOnlyTheBackButton)
{
    draw();
    EXPECT_EQ(rows(), (Rows{{u"Visszalépés", 87}}));
}

TEST_F(LoadMenuTest, RowsCloseUpOverMissingSlots)
{
    const long long now = std::time(nullptr);
    // An age of 300 s reads as 5 minutes until it reaches 360 s, so a slow run does not change the
    // label.
    writeFile(slotPath(1), validSave(now - 300, 12));
    writeFile(slotPath(3), validSave(now - 7200, 5));
    pointAt(26, 15);   // the delete target is as wide as the row
    draw();
    EXPECT_EQ(rows(), (Rows{{u"5 perccel ezelőtti mentés, 12 ponttal", 10},
                            {u"Törlés", 15},
                            {u"2 órával ezelőtti mentés, 5 ponttal", 25},
                            {u"Törlés", 30},
                            {u"Visszalépés", 87}}));
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i].slot, i == 1 ? FontSlot::Highlight : FontSlot::Normal) << i;

    // Between the row and its delete button nothing acts.
    clickAt(50, 13);
    EXPECT_TRUE(exists(slotPath(1)));
    EXPECT_EQ(shell.currentScreen, ScreenId::LoadMenu);

    // Deleting the first row moves slot 3 up.
    clickAt(50, 15);
    EXPECT_FALSE(exists(slotPath(1)));
    EXPECT_TRUE(exists(slotPath(3)));
    EXPECT_EQ(shell.currentScreen, ScreenId::LoadMenu);
    draw();
    EXPECT_EQ(rows(), (Rows{{u"2 órával ezelőtti mentés, 5 ponttal", 10}, {u"Törlés", 15}, {u"Visszalépés", 87}}));
}

TEST_F(LoadMenuTest, ClickOnARowLoadsIt)
{
    writeFile(slotPath(0), validSave(1000, 4));
    writeFile(slotPath(2), validSave(1000, 9));
    gameSettings = GameSettings{};
    // Slot 1 is missing, so slot 2 is drawn second, at 25 %. The two saves differ only in score,
    // and the 9 below proves which one was loaded.
    clickAt(50, 25);   // the second row: slot 2
    EXPECT_EQ(shell.currentScreen, ScreenId::StartLoaded);
    EXPECT_EQ(gameSettings.worldWidth, 20);
    EXPECT_EQ(scoreState.score, 9);
    EXPECT_TRUE(exists(slotPath(2)));
}

TEST_F(LoadMenuTest, DamagedSavesReadHibasMentesAndStay)
{
    const std::string good = validSave(std::time(nullptr) - 90, 7);
    writeFile(slotPath(0), good.substr(0, good.size() - 10));   // header fine, cells cut short
    writeFile(slotPath(1), "no header here");
    gameSettings = GameSettings{};
    draw();
    // Two texts for each of the two rows, then the back button: the row labels are elements 0 and
    // 2.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0].s, u"1 perccel ezelőtti mentés, 7 ponttal");   // readable until a load fails
    EXPECT_EQ(drawn[2].s, u"Hibás mentés");
    EXPECT_EQ(drawn[2].y, 25);

    clickAt(50, 10);
    EXPECT_EQ(shell.currentScreen, ScreenId::LoadMenu);
    EXPECT_EQ(loadMenu.failedSlot, 0);
    EXPECT_EQ(gameSettings.worldWidth, GameSettings{}.worldWidth);   // nothing loaded
    draw();
    EXPECT_EQ(rows(), (Rows{{u"Hibás mentés", 10},
                            {u"Törlés", 15},
                            {u"Hibás mentés", 25},
                            {u"Törlés", 30},
                            {u"Visszalépés", 87}}));

    clickAt(50, 25);
    EXPECT_EQ(shell.currentScreen, ScreenId::LoadMenu);

    // A good save written into the failed slot is listed normally again.
    writeFile(slotPath(1), good);
    // The failed slot's number alone must not mark a row as damaged: with a stamp of 0 remembered,
    // the good save is still listed by its score.
    loadMenu.failedSlot = 1;
    loadMenu.failedStamp = 0;
    draw();
    EXPECT_EQ(drawn[2].s, u"1 perccel ezelőtti mentés, 7 ponttal");

    clickAt(50, 87);
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    EXPECT_EQ(loadMenu.failedSlot, -1);

    // Escape leaves the menu just as "Visszalépés" does: the failure is forgotten.
    shell.currentScreen = ScreenId::LoadMenu;
    draw();
    clickAt(50, 10);
    // Makes sure a failure is remembered again, so that the -1 below can only come from
    // onEscape().
    ASSERT_EQ(loadMenu.failedSlot, 0);
    onEscape();
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    EXPECT_EQ(loadMenu.failedSlot, -1);
}

TEST_F(LoadMenuTest, WhatIsNotAFileShowsAsADamagedSaveAndDoesNotLoad)
{
    using testing_support::SpecialFile;
    for (const SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Directory}) {
        SCOPED_TRACE(testing_support::specialFileName(kind));
        // Opening a FIFO for reading can wait forever when nobody writes to it, so the guard
        // covers both the listing and the load of this pass.
        testing_support::HangGuard guard;
        gameSettings = GameSettings{};
        ASSERT_TRUE(testing_support::makeSpecialFile(kind, slotPath(0)));
        writeFile(slotPath(1), validSave(1000, 4));
        draw();
        ASSERT_EQ(drawn.size(), 5u);   // slot 0 as a damaged save, then slot 1
        EXPECT_EQ(drawn[0].s, u"Hibás mentés");
        EXPECT_EQ(drawn[0].y, 10);
        EXPECT_EQ(drawn[2].y, 25);
        EXPECT_NE(drawn[2].s.find(u"4 ponttal"), std::u16string::npos);

        // Listed while it was a save, then replaced before the click: the row fails to load.
        std::remove(slotPath(0).c_str());
        writeFile(slotPath(0), validSave(1000, 9));
        draw();
        std::remove(slotPath(0).c_str());
        ASSERT_TRUE(testing_support::makeSpecialFile(kind, slotPath(0)));
        // clickAt() would draw again and list the replaced slot as damaged; clicking directly
        // keeps the frame in which it was still a good save.
        pointAt(50, 10);
        onClick();
        EXPECT_EQ(shell.currentScreen, ScreenId::LoadMenu);
        EXPECT_EQ(loadMenu.failedSlot, 0);
        EXPECT_EQ(gameSettings.worldWidth, GameSettings{}.worldWidth);
        // Both slots and the remembered failure are cleared so the next kind starts afresh;
        // std::remove also deletes an empty directory.
        std::remove(slotPath(0).c_str());
        std::remove(slotPath(1).c_str());
        loadMenu = LoadMenu{};
    }
}

TEST_F(LoadMenuTest, AgeOfAFarOffTimeStampSaturates)
{
    // Hand-edited stamps at the ends of the 64-bit range: the age must not wrap around.
    writeFile(slotPath(0), validSave(INT64_MIN, 7));
    writeFile(slotPath(1), validSave(INT64_MAX, 3));
    draw();
    ASSERT_EQ(drawn.size(), 5u);
    // Now minus INT64_MIN does not fit in 64 bits, so the age stops at 9223372036854775807 s,
    // which divided by 31536000 gives 292471208677 whole years.
    EXPECT_EQ(drawn[0].s, u"292471208677 évvel ezelőtti mentés, 7 ponttal");
    // This age is negative and fits, so it stays in seconds; its last digits depend on the clock,
    // and only the start and the end of the label are compared.
    EXPECT_EQ(drawn[2].s.substr(0, 2), u"-9");
    EXPECT_NE(drawn[2].s.find(u" másodperccel ezelőtti mentés, 3 ponttal"), std::u16string::npos);
}

TEST_F(LoadMenuTest, BackActsAloneAndLeavesTheSaves)
{
    writeFile(slotPath(0), validSave(1000, 4));
    clickAt(50, 87);
    EXPECT_EQ(shell.currentScreen, ScreenId::MainMenu);
    EXPECT_TRUE(exists(slotPath(0)));
}
