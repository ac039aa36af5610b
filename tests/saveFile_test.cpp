#include "persist/saveFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/mobiles.hpp"
#include "game/play.hpp"
#include "game/player.hpp"
#include "game/score.hpp"
#include "render/particles.hpp"
#include "testSupport.hpp"
#include "world/palette.hpp"

namespace {

using testing_support::fileBytes;
using testing_support::writeFile;
using testing_support::exists;

// A grid from digit rows given top row first, laid out like the world (column after column, row 0 first).
std::vector<CellCode> gridFromRows(const std::vector<std::string>& rowsTopDown)
{
    const int height = int(rowsTopDown.size());
    const int width = int(rowsTopDown[0].size());
    std::vector<CellCode> cells(std::size_t(width) * height);
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x)
            cells[std::size_t(x) * height + (height - 1 - r)] = CellCode(rowsTopDown[r][x] - '0');
    return cells;
}

std::string encodeRows(const std::vector<std::string>& rowsTopDown)
{
    std::string out;
    encodeSaveCells(gridFromRows(rowsTopDown).data(), int(rowsTopDown[0].size()), int(rowsTopDown.size()), out);
    return out;
}

SaveHeader smallHeader(int width, int height)
{
    SaveHeader h;
    h.timeStamp = 1700000000;
    h.settings = GameSettings{width, height, 3, 450, 6000};
    h.playerX10 = 15;
    h.playerY10 = 12;
    h.score = 12;
    return h;
}

// A width x height grid with the Border ring and random codes inside.
std::vector<CellCode> ringedGrid(int width, int height, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<CellCode> cells(std::size_t(width) * height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            // Long runs as well as single cells, so both item kinds appear.
            const int code = edge ? 2 : (y < height / 3 ? 1 : int(rng() % 4));
            cells[std::size_t(x) * height + y] = CellCode(code);
        }
    return cells;
}

// FNV-1a over a table's bytes: any particle, cell or shade that changes changes it.
template <class T>
uint64_t tableHash(const std::vector<T>& table)
{
    uint64_t h = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(table.data());
    for (std::size_t i = 0; i < table.size() * sizeof(T); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

uint64_t textHash(const std::string& text)
{
    return tableHash(std::vector<char>(text.begin(), text.end()));
}

std::string saveText(const SaveHeader& h, const std::vector<CellCode>& cells)
{
    std::string text;
    encodeSaveHeader(h, text);
    encodeSaveCells(cells.data(), h.settings.worldWidth, h.settings.worldHeight, text);
    return text;
}

}  // namespace

// ---------- the format ----------

TEST(SaveFile, CellEncodingExamples)
{
    struct Case {
        std::vector<std::string> rows;
        std::string text;
    };
    const Case cases[] = {
        {{"2000001112"}, "2,(5)0,1,1,1,2,"},
        {{"1111"}, "1,1,1,1,"},                    // a run of 4 is written cell by cell
        {{"11111"}, "(5)1,"},                      // a run of 5 is one item
        {{"3111122222"}, "3,1,1,1,1,(5)2,"},
        {{"000", "000"}, "0,0,0,0,0,0,"},          // a row ends every run
        {{"00000", "00000"}, "(5)0,(5)0,"},
        {{"123", "000"}, "1,2,3,0,0,0,"},          // the top row comes first
        {{"1"}, "1,"},
    };
    for (const Case& c : cases) EXPECT_EQ(encodeRows(c.rows), c.text) << c.rows[0];

    // The top row of a generated 2000-wide world is all Border.
    const std::string top(2000, '2');
    EXPECT_EQ(encodeRows({top, "2" + std::string(1998, '0') + "2"}), "(2000)2,2,(1998)0,2,");
}

TEST(SaveFile, HeaderIsNineCommaTerminatedItems)
{
    // Every item different, so that each one's place shows.
    SaveHeader h = smallHeader(2000, 2000);
    h.settings = GameSettings{301, 202, 4, 500, 7000};
    h.playerX10 = 123;
    h.playerY10 = 1510;
    h.score = 9;
    std::string text;
    encodeSaveHeader(h, text);
    EXPECT_EQ(text, "1700000000,301,202,4,500,7000,123,1510,9,");
    h.settings = GameSettings{};
    h.playerY10 = 6010;
    h.score = 0;
    text.clear();
    encodeSaveHeader(h, text);
    EXPECT_EQ(text, "1700000000,2000,2000,3,450,6000,123,6010,0,");

    SaveHeader back;
    std::size_t consumed = 0;
    ASSERT_TRUE(parseSaveHeader("1700000000,301,202,4,500,7000,123,1510,9,2,", back, consumed));
    EXPECT_EQ(consumed, 41u);
    EXPECT_EQ(back.timeStamp, 1700000000);
    const GameSettings expected{301, 202, 4, 500, 7000};
    for (const Setting& s : settingTable) EXPECT_EQ(back.settings.*s.field, expected.*s.field) << s.name;
    EXPECT_EQ(back.playerX10, 123);
    EXPECT_EQ(back.playerY10, 1510);
    EXPECT_EQ(back.score, 9);
}

TEST(SaveFile, ParseGivesBackEveryCell)
{
    // Four cells share a byte on the way in and sixteen the word a load unpacks at once: widths of
    // every remainder of sixteen, some narrower than sixteen, and runs across the bytes.
    for (const int width : {3, 4, 5, 6, 7, 15, 16, 17, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47}) {
        SCOPED_TRACE(width);
        const SaveHeader h = smallHeader(width, 23);
        const std::vector<CellCode> cells = ringedGrid(width, 23, 7);
        const std::string text = saveText(h, cells);
        SaveRecord record;
        ASSERT_TRUE(parseSave(text, record));
        EXPECT_EQ(record.cells, cells);
        EXPECT_EQ(record.header.settings.worldHeight, 23);
        EXPECT_EQ(record.header.score, 12);
        // An editor's line break at the end is tolerated.
        EXPECT_TRUE(parseSave(text + "\n", record));
    }
}

TEST(SaveFile, RunsFillTheirCellsFromAnyPlaceInAByteToAny)
{
    // A 14 x 5 world whose second row from the top holds one run of 1 to 12 cells starting at any of
    // the four places in a byte, amid single cells of another code; the run's code also with a
    // leading zero, and code 0 among others.
    const int width = 14, height = 5;
    std::string head;
    encodeSaveHeader(smallHeader(width, height), head);
    for (const std::string code : {"3,", "03,", "0,", "00,"}) {
        const CellCode runCode = code.find('3') != std::string::npos ? CellCode::BlueCube : CellCode::Empty;
        for (int start = 1; start <= 8; ++start) {
            for (int length = 1; start + length <= width - 1; ++length) {
                SCOPED_TRACE(testing::Message() << code << " from " << start << ", " << length << " cells");
                std::string text = head;
                text += "(14)2,2,";
                for (int x = 1; x < start; ++x) text += "1,";
                text += '(';
                text += std::to_string(length);
                text += ')';
                text += code;
                for (int x = start + length; x < width - 1; ++x) text += "1,";
                text += "2,2,(12)0,2,2,(12)0,2,(14)2,";
                SaveRecord record;
                ASSERT_TRUE(parseSave(text, record));
                for (int x = 1; x < width - 1; ++x) {
                    const bool inRun = x >= start && x < start + length;
                    EXPECT_EQ(record.cells[std::size_t(x) * height + 3], inRun ? runCode : CellCode::Block)
                        << "column " << x;
                    EXPECT_EQ(record.cells[std::size_t(x) * height + 2], CellCode::Empty) << "column " << x;
                    EXPECT_EQ(record.cells[std::size_t(x) * height + 4], CellCode::Border) << "column " << x;
                }
            }
        }
    }
}

TEST(SaveFile, ReadingThroughAnyWindowGivesTheSameSave)
{
    const SaveHeader h = smallHeader(300, 200);
    const std::vector<CellCode> cells = ringedGrid(300, 200, 3);
    const std::string text = saveText(h, cells);
    const std::string damaged = text.substr(0, text.size() - 2) + "4,";
    // The least window (the header's bytes) refills hundreds of times, items falling across its edges.
    for (const std::size_t window : {std::size_t(1), saveHeaderBytes, std::size_t(1000), saveReadWindow}) {
        SCOPED_TRACE(window);
        std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
        ASSERT_NE(file, nullptr);
        SaveRecord record;
        EXPECT_TRUE(readSave(file, window, record));
        std::fclose(file);
        EXPECT_EQ(record.cells, cells);
        EXPECT_EQ(record.header.score, 12);

        file = fmemopen(const_cast<char*>(damaged.data()), damaged.size(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(readSave(file, window, record));
        std::fclose(file);
    }
}

TEST(SaveFile, DamagedTextIsRefused)
{
    // A 5 x 5 world: Border ring, one Block and one BlueCube inside.
    const std::string head = "1700000000,5,5,3,450,6000,15,12,12,";
    const std::string body = "(5)2,2,0,0,0,2,2,1,0,3,2,2,0,0,0,2,(5)2,";
    SaveRecord record;
    ASSERT_TRUE(parseSave(head + body, record));

    const std::string damaged[] = {
        "",
        head,                                                   // no cells
        head + body.substr(0, body.size() - 5),                 // truncated
        head + body.substr(0, body.size() - 1),                 // last comma missing
        head + body + "0,",                                     // one item too many
        head + body + "x",
        head + "(6)2," + body.substr(5),                        // run past the row's end
        head + "(0)2,(5)2," + body.substr(5),                   // empty run
        head + "(-5)2," + body.substr(5),
        head + "(5)2;" + body.substr(5),                        // wrong separator
        head + "(5",                                            // run cut off
        head + "(5)",
        head + "(99999999999999999999)2," + body.substr(5),
        head + "(5)4," + body.substr(5),                        // cell code out of range
        head + "(5)2,2,0,0,0,2,2,4,0,3,2,2,0,0,0,2,(5)2,",
        head + "(5)2,2,0,0,0,2,2,-1,0,3,2,2,0,0,0,2,(5)2,",
        head + "(5)2,2,0,0,0,0,2,1,0,3,2,2,0,0,0,2,(5)2,",      // hole in the Border ring
        head + "(5)2,2,0,0,0,2,2,1,0,3,2,2,0,0,0,2,2,2,0,2,2,",
        head + "(5)2, 2,0,0,0,2,2,1,0,3,2,2,0,0,0,2,(5)2,",     // stray space
        "1700000000,5,5,3,450,6000,15,12," + body,              // header one item short
        "99999999999999999999,5,5,3,450,6000,15,12,12," + body, // time stamp overflows
        "1700000000,5,5,3,450,6000,15,12,2147483648," + body,   // score overflows 32 bits
        "1700000000,(5)5,5,3,450,6000,15,12,12," + body,
        "1700000000,7,5,3,450,6000,15,12,12," + body,           // announced width does not match
        "1700000000,5,6,3,450,6000,15,12,12," + body,
        head + "(" + std::string(70, '0') + "5)2," + body.substr(5),   // an item longer than any save writes
        std::string(300, '0') + "1700000000,5,5,3,450,6000,15,12,12," + body,   // header past its leading bytes
    };
    for (const std::string& text : damaged) EXPECT_FALSE(parseSave(text, record)) << text;
}

TEST(SaveFile, HeaderBounds)
{
    struct Case {
        GameSettings s;
        int px10, py10, score;
        bool ok;
    };
    const Case cases[] = {
        {{2000, 2000, 3, 450, 6000}, 10000, 6010, 10, true},     // defaults
        {{10, 20, 0, 150, 2000}, 50, 30, 0, true},               // slider minimums
        {{3000, 3000, 50, 800, 20000}, 15000, 10, 10, true},     // slider maximums, 4.5 million particles
        {{70, 56, 2, 450, 6000}, 350, 20, 10, true},             // the menu's world
        {{3, 5, 0, 50, 100}, 10, 10, 0, true},                   // smallest that loads
        {{5, 10, 100, 2000, 3600000}, 10, 10, 1000000000, true}, // outside the sliders, inside the bounds
        {{2, 20, 3, 450, 6000}, 10, 10, 10, false},
        {{3001, 20, 3, 450, 6000}, 10, 10, 10, false},
        {{10, 4, 3, 450, 6000}, 10, 10, 10, false},
        {{10, 3001, 3, 450, 6000}, 10, 10, 10, false},
        {{10, 20, -1, 450, 6000}, 10, 10, 10, false},
        {{10, 20, 101, 450, 6000}, 10, 10, 10, false},
        {{3000, 3000, 51, 450, 6000}, 10, 10, 10, false},        // too many particles
        {{10, 20, 3, 49, 6000}, 10, 10, 10, false},
        {{10, 20, 3, 0, 6000}, 10, 10, 10, false},
        {{10, 20, 3, 2001, 6000}, 10, 10, 10, false},
        {{10, 20, 3, 450, 99}, 10, 10, 10, false},
        {{10, 20, 3, 450, 3600001}, 10, 10, 10, false},
        {{10, 20, 3, 450, 6000}, 10, 10, -1, false},
        {{10, 20, 3, 450, 6000}, 10, 10, 1000000001, false},
        {{10, 20, 3, 450, 6000}, 9, 10, 10, false},              // player in the left Border column
        {{10, 20, 3, 450, 6000}, 87, 10, 10, false},             // right edge past column 9's left edge
        {{10, 20, 3, 450, 6000}, 86, 10, 10, true},
        {{10, 20, 3, 450, 6000}, 10, 9, 10, false},
        {{10, 20, 3, 450, 6000}, 10, 182, 10, false},            // top past row 19's lower edge
        {{10, 20, 3, 450, 6000}, 10, 181, 10, true},
    };
    for (const Case& c : cases) {
        SaveHeader h;
        h.settings = c.s;
        h.playerX10 = c.px10;
        h.playerY10 = c.py10;
        h.score = c.score;
        EXPECT_EQ(saveHeaderInBounds(h), c.ok) << c.s.worldWidth << "x" << c.s.worldHeight << " density "
                                              << c.s.particleDensity << " gravity " << c.s.gravity << " interval "
                                              << c.s.enemyInterval << " player " << c.px10 << "," << c.py10
                                              << " score " << c.score;
    }
}

// ---------- the slots ----------

class SaveSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test has a directory of its own: the plain and the sanitizer tests run side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::string("saveSlots_") + info->name() + "_" + std::to_string(getpid());
        mkdir(dir_.c_str(), 0755);
        saveSlots.saveDirectory = dir_.c_str();
        freeMobiles();
    }
    void TearDown() override
    {
        for (int n = 0; n < saveSlotCount; ++n) std::remove(slotPath(n).c_str());
        for (const std::string& name : strayFiles()) std::remove((dir_ + "/" + name).c_str());
        rmdir(dir_.c_str());
        saveSlots.saveDirectory = "saves";
        freeMobiles();
    }
    // A running game of the given size: ringed grid, player at (12.37, 5.5), score 17.
    GameSettings startGame(int width, int height, unsigned seed = 1)
    {
        GameSettings s{width, height, 4, 300, 5000};
        setWorldSize(width, height);
        allocateWorldGrid();
        world.cells = ringedGrid(width, height, seed);
        player.playerX = 12.37f;
        player.playerY = 5.5f;
        scoreState.score = 17;
        return s;
    }
    // The names in the directory other than the five slot files: whatever a write left behind.
    std::vector<std::string> strayFiles() const
    {
        std::vector<std::string> names;
        DIR* d = opendir(dir_.c_str());
        if (d == nullptr) return names;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            bool slot = false;
            for (int n = 0; n < saveSlotCount; ++n) slot = slot || dir_ + "/" + name == slotPath(n);
            if (!slot) names.push_back(name);
        }
        closedir(d);
        return names;
    }
    std::string dir_;
};

TEST_F(SaveSlotsTest, SaveThenLoadRestoresTheGame)
{
    const GameSettings saved = startGame(40, 30);
    const std::vector<CellCode> cells = world.cells;
    const auto before = std::time(nullptr);
    ASSERT_TRUE(saveGame(saved));
    const auto after = std::time(nullptr);

    // The file: the exact text, one line, a comma at the end.
    const std::string bytes = fileBytes(slotPath(0));
    const std::size_t firstComma = bytes.find(',');
    ASSERT_NE(firstComma, std::string::npos);
    const long long stamp = std::stoll(bytes.substr(0, firstComma));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    std::string expected = ",40,30,4,300,5000,123,55,17,";
    encodeSaveCells(cells.data(), 40, 30, expected);
    EXPECT_EQ(bytes.substr(firstComma), expected);
    EXPECT_EQ(bytes.back(), ',');
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_TRUE(strayFiles().empty());
    EXPECT_FALSE(saveSlots.saveSlotUsed[0]);   // the flags are those the probe found before writing

    // Another game runs meanwhile.
    startGame(60, 50, 2);
    player.playerX = 30.0f;
    scoreState.score = 3;
    GameSettings settings{100, 100, 1, 700, 9000};
    mobileList.mobiles = new Mobile{};

    ASSERT_TRUE(loadGame(settings, 0));
    EXPECT_EQ(settings.worldWidth, 40);
    EXPECT_EQ(settings.worldHeight, 30);
    EXPECT_EQ(settings.particleDensity, 4);
    EXPECT_EQ(settings.gravity, 300);
    EXPECT_EQ(settings.enemyInterval, 5000);
    EXPECT_EQ(world.worldWidth, 40);
    EXPECT_EQ(world.worldHeight, 30);
    EXPECT_EQ(world.cells, cells);
    EXPECT_EQ(player.playerX, 12.3f);   // the tenths are kept, the rest is lost
    EXPECT_EQ(player.playerY, 5.5f);
    EXPECT_EQ(player.playerZ, 0.375f);
    EXPECT_EQ(scoreState.score, 17);
    EXPECT_EQ(world.gravityPerMs2, gravityFromSetting(300));
    EXPECT_EQ(palettes.columnPalettes.size(), 40u);
    EXPECT_EQ(particleTable.particlesPerColumn, 4 * 30 / 100);
    EXPECT_EQ(particleTable.columns, 40);
    EXPECT_EQ(mobileList.mobiles, nullptr);
}

// The stream as it has always been: every figure below was taken from the game before its new game
// and its load were made faster. A new game and a load must draw the same world, the same palettes
// and the same particles, write the same file, and leave rand() where they always have.
TEST_F(SaveSlotsTest, NewGameAndLoadDrawTheStreamAsItHasAlwaysBeen)
{
    const GameSettings settings{300, 200, 50, 450, 6000};
    std::srand(4242);
    newGame(settings);
    const std::vector<CellCode> cells = world.cells;
    EXPECT_EQ(tableHash(cells), 8390559359486865606ull);
    EXPECT_EQ(tableHash(palettes.columnPalettes), 775997988466281135ull);
    ASSERT_EQ(particleTable.particlesPerColumn, 100);
    ASSERT_EQ(particleTable.particles.size(), 30000u);
    EXPECT_EQ(tableHash(particleTable.particles), 2938433304047287879ull);
    const Particle& first = particleTable.particles.front();
    EXPECT_EQ(first.y, 77.0f);
    EXPECT_EQ(first.z, 4.0f);
    EXPECT_EQ(first.size, 0x1.89a028p-4f);
    EXPECT_EQ(first.speed, 0x1.47ae14p-9f);
    const Particle& last = particleTable.particles.back();
    EXPECT_EQ(last.y, 68.0f);
    EXPECT_EQ(last.z, 4.0f);
    EXPECT_EQ(last.size, 0x1.126e98p-5f);
    EXPECT_EQ(last.speed, 0x1.89374cp-9f);
    EXPECT_EQ(std::rand(), 1686443703);

    ASSERT_TRUE(saveGame(settings));
    const std::string bytes = fileBytes(slotPath(0));
    // The header as the game reads it, and the cells after it, byte for byte (taken from the file
    // while it still hashed whole, all but its time stamp, as it always had).
    SaveHeader header;
    std::size_t headerLength = 0;
    ASSERT_TRUE(parseSaveHeader(bytes, header, headerLength));
    for (const Setting& s : settingTable) EXPECT_EQ(header.settings.*s.field, settings.*s.field) << s.name;
    EXPECT_EQ(header.playerX10, 1500);
    EXPECT_EQ(header.playerY10, 1050);
    EXPECT_EQ(header.score, 10);
    EXPECT_EQ(textHash(bytes.substr(headerLength)), 8839606855000968594ull);

    // Loaded over a game of another size, then over one of its own size, whose table keeps its block.
    startGame(60, 50);
    const struct {
        unsigned seed;
        uint64_t particles;
        int nextDraw;
    } loads[] = {{777, 17995099390103837032ull, 1104792289}, {778, 7740026371308249589ull, 988017573}};
    for (const auto& load : loads) {
        GameSettings loaded;
        std::srand(load.seed);
        ASSERT_TRUE(loadGame(loaded, 0));
        EXPECT_EQ(world.cells, cells);
        ASSERT_EQ(particleTable.particles.size(), 30000u);
        EXPECT_EQ(tableHash(particleTable.particles), load.particles) << load.seed;
        EXPECT_EQ(std::rand(), load.nextDraw) << load.seed;
    }
}

TEST_F(SaveSlotsTest, LargeSaveLoadsWholeOverAGameOfItsSize)
{
    // Hundreds of kilobytes of text: the file is written and read in many pieces, items falling
    // across their edges.
    const GameSettings saved = startGame(700, 600, 3);
    const std::vector<CellCode> cells = world.cells;
    ASSERT_TRUE(saveGame(saved));
    const std::string good = fileBytes(slotPath(0));
    ASSERT_GT(good.size(), 500000u);

    startGame(700, 600, 4);
    const std::vector<CellCode> runningCells = world.cells;
    GameSettings s = saved;
    // Damage far into the file changes nothing of the running game.
    const std::string damaged[] = {
        good.substr(0, good.size() - 2) + "4,",   // bad last cell
        good.substr(0, 400000) + "x" + good.substr(400001),
        good + std::string(300000, ' ') + "0",
    };
    for (const std::string& bytes : damaged) {
        writeFile(slotPath(0), bytes);
        EXPECT_FALSE(loadGame(s, 0));
        EXPECT_EQ(world.cells, runningCells);
    }

    writeFile(slotPath(0), good + "\n");
    ASSERT_TRUE(loadGame(s, 0));
    EXPECT_EQ(world.worldWidth, 700);
    EXPECT_EQ(world.worldHeight, 600);
    EXPECT_EQ(world.cells, cells);
}

TEST_F(SaveSlotsTest, SaveGoesToTheFirstFreeSlot)
{
    struct Case {
        std::vector<int> present;
        int expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{0, 2}, 1},
        {{1, 2, 3}, 0},
        {{0, 1, 2, 3}, 4},
        {{0, 1, 2, 3, 4}, 4},   // slot 4 is overwritten from then on
    };
    const GameSettings s = startGame(20, 20);
    for (const Case& c : cases) {
        for (int n = 0; n < saveSlotCount; ++n) std::remove(slotPath(n).c_str());
        for (int n : c.present) writeFile(slotPath(n), "old");
        ASSERT_TRUE(saveGame(s));
        for (int n = 0; n < saveSlotCount; ++n) {
            const std::string bytes = fileBytes(slotPath(n));
            const bool written = bytes.size() > 3;
            EXPECT_EQ(written, n == c.expected) << "slot " << n << " expected " << c.expected;
            // The flags are the probe's, made before the write: the written slot only if it was there.
            const bool present = std::find(c.present.begin(), c.present.end(), n) != c.present.end();
            EXPECT_EQ(saveSlots.saveSlotUsed[n], present) << "slot " << n;
        }
    }
}

TEST_F(SaveSlotsTest, DamagedFileLoadsNothing)
{
    GameSettings s = startGame(30, 25);
    ASSERT_TRUE(saveGame(s));
    const std::string good = fileBytes(slotPath(0));

    startGame(20, 20, 9);
    const std::vector<CellCode> runningCells = world.cells;
    const GameSettings running = s = GameSettings{20, 20, 4, 300, 5000};
    player.playerX = 4.25f;
    mobileList.mobiles = new Mobile{};
    const Mobile* mobiles = mobileList.mobiles;

    const std::string damaged[] = {
        good.substr(0, good.size() / 2),                 // truncated
        good.substr(0, good.size() - 2) + "4,",          // bad last cell
        "x",
        "",
    };
    for (const std::string& bytes : damaged) {
        writeFile(slotPath(0), bytes);
        EXPECT_FALSE(loadGame(s, 0));
        EXPECT_EQ(s.worldWidth, running.worldWidth);
        EXPECT_EQ(world.worldWidth, 20);
        EXPECT_EQ(world.cells, runningCells);
        EXPECT_EQ(player.playerX, 4.25f);
        EXPECT_EQ(mobileList.mobiles, mobiles);
    }
    std::remove(slotPath(0).c_str());
    EXPECT_FALSE(loadGame(s, 0));   // no file at all
    EXPECT_FALSE(loadGame(s, 5));
    EXPECT_FALSE(loadGame(s, -1));
}

TEST_F(SaveSlotsTest, SaveIntoMissingDirectoryFails)
{
    const GameSettings s = startGame(20, 20);
    const std::string missing = dir_ + "/none";
    saveSlots.saveDirectory = missing.c_str();
    EXPECT_FALSE(saveGame(s));
    EXPECT_FALSE(exists(missing));   // the game never creates it
    saveSlots.saveDirectory = dir_.c_str();
}

TEST_F(SaveSlotsTest, FailingWriteKeepsTheOldSave)
{
    const GameSettings s = startGame(200, 200);
    for (int n = 0; n < 4; ++n) writeFile(slotPath(n), "old");
    ASSERT_TRUE(saveGame(s));   // into slot 4
    const std::string old = fileBytes(slotPath(4));

    // The disk "fills up" after 1000 bytes: the next save into slot 4 must fail and leave it alone.
    world.cells[5 * 200 + 7] = CellCode::Empty;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = saveGame(s);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_EQ(fileBytes(slotPath(4)), old);
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(SaveSlotsTest, TwoCopiesSavingOneSlotAtOnceLeaveOneWholeSave)
{
    // Two copies of the game share one folder: a large and a small game, both saving over and
    // over into slot 4 (slots 0 to 3 are full) while this process keeps loading it.
    for (int n = 0; n < 4; ++n) writeFile(slotPath(n), "old");
    const GameSettings large = startGame(800, 600, 5);
    const std::vector<CellCode> largeCells = world.cells;
    const GameSettings small = startGame(80, 60, 6);
    const std::vector<CellCode> smallCells = world.cells;
    ASSERT_TRUE(saveGame(small));

    constexpr int rounds = 25;
    pid_t copies[2];
    for (int c = 0; c < 2; ++c) {
        copies[c] = fork();
        ASSERT_GE(copies[c], 0);
        if (copies[c] == 0) {
            const GameSettings s = c == 0 ? large : small;
            startGame(s.worldWidth, s.worldHeight, c == 0 ? 5 : 6);
            // Every save a copy reports as written must have been written whole.
            int failed = 0;
            for (int r = 0; r < rounds; ++r) failed += saveGame(s) ? 0 : 1;
            _exit(failed);
        }
    }

    int loads = 0, largeLoads = 0, damaged = 0;
    const auto loadSlot = [&] {
        GameSettings s{};
        ++loads;
        if (!loadGame(s, 4)) {
            ++damaged;
            return;
        }
        const bool isLarge = world.cells == largeCells;
        if (!isLarge && world.cells != smallCells) ++damaged;
        largeLoads += isLarge ? 1 : 0;
    };
    int running = 2;
    while (running > 0) {
        loadSlot();
        for (pid_t& pid : copies) {
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    << (pid == copies[0] ? "large" : "small") << " copy: " << WEXITSTATUS(status) << " saves failed";
                pid = 0;
                --running;
            }
        }
    }
    loadSlot();
    EXPECT_EQ(damaged, 0) << "of " << loads << " loads";
    EXPECT_TRUE(strayFiles().empty()) << strayFiles().size() << " files left, the first " << strayFiles()[0];
    std::cout << loads << " loads during the saves, " << largeLoads << " of the large game\n";
}

TEST_F(SaveSlotsTest, LeftoversOfKilledSavesAreRemovedAndNeverStopASave)
{
    // Saves killed mid-write leave their temporary files behind. Where the process id is the same on
    // every run (PID 1 in a container), the names of a hundred of them once stopped every save.
    for (int n = 0; n < 4; ++n) writeFile(slotPath(n), "old");
    const std::string stem = slotPath(4) + "." + std::to_string(getpid());
    std::vector<std::string> leftovers{stem + ".tmp", slotPath(1) + ".77.tmp"};
    for (int k = 1; k < 100; ++k) leftovers.push_back(stem + "." + std::to_string(k) + ".tmp");
    for (const std::string& path : leftovers) writeFile(path, "half a save");
    // A live copy's save holds its file locked while it writes; a file of the player's is no save's.
    const std::string live = "game4.save.12345.00000000deadbeef.tmp", own = "game4.save.kopia.tmp";
    writeFile(dir_ + "/" + live, "being written");
    writeFile(dir_ + "/" + own, "mine");
    const int held = open((dir_ + "/" + live).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    GameSettings s = startGame(20, 20);
    const std::vector<CellCode> running = world.cells;
    ASSERT_TRUE(saveGame(s));
    EXPECT_TRUE(loadGame(s, 4));
    EXPECT_EQ(world.cells, running);
    std::vector<std::string> left = strayFiles();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{live, own}));
    EXPECT_EQ(fileBytes(dir_ + "/" + live), "being written");

    // Once its writer is gone, the next save removes that one too.
    close(held);
    ASSERT_TRUE(saveGame(s));
    EXPECT_EQ(strayFiles(), std::vector<std::string>{own});
}

TEST_F(SaveSlotsTest, RefusesToWriteWhatCouldNotLoad)
{
    GameSettings s = startGame(20, 20);
    player.playerX = 0.5f;   // inside the Border column: no game in progress gets there
    EXPECT_FALSE(saveGame(s));
    player.playerX = 5.0f;
    s.worldWidth = 21;       // settings that do not describe the grid
    EXPECT_FALSE(saveGame(s));
    EXPECT_FALSE(exists(slotPath(0)));
}

TEST_F(SaveSlotsTest, WhatTheGameCannotUseIsNoFreeSlot)
{
    // A FIFO, a directory or a file the player may not read in a slot's place is the player's: it
    // shows as a damaged save, is left as it is, and the save goes to the next free slot.
    enum class Kind { Fifo, Directory, Unreadable };
    const auto place = [](Kind kind, const std::string& path) {
        if (kind == Kind::Fifo) return testing_support::makeSpecialFile(testing_support::SpecialFile::Fifo, path);
        if (kind == Kind::Directory) return testing_support::makeSpecialFile(testing_support::SpecialFile::Directory, path);
        writeFile(path, "old");
        return chmod(path.c_str(), 0) == 0;
    };
    for (const Kind kind : {Kind::Fifo, Kind::Directory, Kind::Unreadable}) {
        SCOPED_TRACE(kind == Kind::Fifo ? "FIFO" : kind == Kind::Directory ? "directory" : "unreadable file");
        GameSettings s = startGame(20, 20);
        const std::vector<CellCode> running = world.cells;
        ASSERT_TRUE(place(kind, slotPath(0)));
        testing_support::HangGuard guard;

        int64_t times[saveSlotCount] = {};
        int32_t scores[saveSlotCount] = {};
        bool readable[saveSlotCount] = {true, true, true, true, true};
        scanSaveSlots(times, scores, readable);
        EXPECT_TRUE(saveSlots.saveSlotUsed[0]);
        EXPECT_FALSE(readable[0]);
        saveSlots.saveSlotUsed[0] = false;
        scanSaveSlots(nullptr, nullptr, nullptr);
        EXPECT_TRUE(saveSlots.saveSlotUsed[0]);

        EXPECT_FALSE(loadGame(s, 0));
        EXPECT_EQ(world.cells, running);

        ASSERT_TRUE(saveGame(s));
        EXPECT_TRUE(loadGame(s, 1));
        EXPECT_EQ(world.cells, running);
        struct stat st;
        ASSERT_EQ(lstat(slotPath(0).c_str(), &st), 0);
        EXPECT_EQ(S_ISFIFO(st.st_mode), kind == Kind::Fifo);
        EXPECT_EQ(S_ISDIR(st.st_mode), kind == Kind::Directory);
        if (kind == Kind::Unreadable) {
            EXPECT_EQ(st.st_size, 3);
        }
        EXPECT_TRUE(strayFiles().empty());
        std::remove(slotPath(0).c_str());
        std::remove(slotPath(1).c_str());
    }
    // When the first four slots are taken the last is replaced, but not what is no save file.
    for (int n = 0; n < 4; ++n) writeFile(slotPath(n), "old");
    for (const Kind kind : {Kind::Fifo, Kind::Directory}) {
        const GameSettings s = startGame(20, 20);
        ASSERT_TRUE(place(kind, slotPath(4)));
        testing_support::HangGuard guard;
        EXPECT_FALSE(saveGame(s));
        struct stat st;
        ASSERT_EQ(lstat(slotPath(4).c_str(), &st), 0);
        EXPECT_EQ(S_ISDIR(st.st_mode), kind == Kind::Directory);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(fileBytes(slotPath(n)), "old");
        EXPECT_TRUE(strayFiles().empty());
        std::remove(slotPath(4).c_str());
    }
}

TEST_F(SaveSlotsTest, ScanReadsHeadersAndFlagsDamage)
{
    std::string header;
    SaveHeader h = smallHeader(2000, 2000);
    h.timeStamp = 1000;
    h.score = 42;
    encodeSaveHeader(h, header);
    writeFile(slotPath(1), header + "(2000)2,");   // only the header counts here
    writeFile(slotPath(3), "hello");
    writeFile(slotPath(4), "1000,2000,2000,3,450,6000,10000,6010,-5,");   // a negative score

    int64_t times[saveSlotCount] = {7, 7, 7, 7, 7};
    int32_t scores[saveSlotCount] = {7, 7, 7, 7, 7};
    bool readable[saveSlotCount] = {};
    scanSaveSlots(times, scores, readable);
    const bool used[saveSlotCount] = {false, true, false, true, true};
    for (int n = 0; n < saveSlotCount; ++n) EXPECT_EQ(saveSlots.saveSlotUsed[n], used[n]) << n;
    EXPECT_TRUE(readable[1]);
    EXPECT_FALSE(readable[3]);
    EXPECT_FALSE(readable[4]);
    EXPECT_EQ(times[1], 1000);
    EXPECT_EQ(scores[1], 42);
    EXPECT_EQ(times[0], 7);   // untouched where there is no file
    EXPECT_EQ(scores[3], 7);

    deleteSave(3);
    scanSaveSlots(nullptr, nullptr, nullptr);
    EXPECT_FALSE(saveSlots.saveSlotUsed[3]);
    EXPECT_TRUE(saveSlots.saveSlotUsed[1]);
    EXPECT_EQ(slotPath(2), dir_ + "/game2.save");
}
