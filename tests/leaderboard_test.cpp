#include "persist/leaderboard.hpp"
#include "persist/leaderboardScreen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "render/particles.hpp"
#include "testSupport.hpp"

namespace {

using testing_support::fileBytes;
using testing_support::writeFile;

using Shown = std::vector<std::pair<std::u16string, int>>;

Shown shown()
{
    Shown out;
    for (int i = 0; i < leaderboard.leaderboardCount; ++i)
        out.emplace_back(leaderboard.leaderboardEntries[i].name, leaderboard.leaderboardEntries[i].score);
    return out;
}

// The length goes along with the pointer, so zero bytes inside the data reach the parser.
void parse(const std::string& bytes)
{
    parseLeaderboard(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

class LeaderboardFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::remove(path);
        leaderboard = Leaderboard{};
        leaderboard.path = path;
    }
    void TearDown() override
    {
        std::remove(path);
        leaderboard = Leaderboard{};
    }
    // Declared before path, which points into this string and is initialised after it.
    const std::string pathName_ = testing_support::processFileName("leaderboard_test", ".lst");
    const char* path = pathName_.c_str();
};

}  // namespace

TEST_F(LeaderboardFile, ShowsBestFirstWithTheCommaInTheName)
{
    writeFile(path, "Anna,5\nBela,12\nCili,7\n");
    readLeaderboard();
    EXPECT_EQ(shown(), (Shown{{u"Bela,", 12}, {u"Cili,", 7}, {u"Anna,", 5}}));
}

TEST(Leaderboard, ExamplesOfSelection)
{
    struct Case {
        const char* file;
        Shown expected;
    };
    // At most seven entries are kept, and equal scores need not stay in file order, since choosing
    // the best works by exchanging entries: Z moves to the front and X takes its old place at the
    // end.
    const Case cases[] = {
        // ten lines: the seven highest, best first
        {"a,5\nb,1\nc,9\nd,3\ne,7\nf,2\ng,8\nh,6\ni,4\nj,10\n",
         {{u"j,", 10}, {u"c,", 9}, {u"g,", 8}, {u"e,", 7}, {u"h,", 6}, {u"a,", 5}, {u"i,", 4}}},
        // the exchange of X with Z carries X behind Y
        {"X,3\nY,3\nZ,9\n", {{u"Z,", 9}, {u"Y,", 3}, {u"X,", 3}}},
        // the eighth line wins and sends the first one, equal to five others, into the working slot
        {"A,1\nB,1\nC,1\nD,1\nE,1\nF,1\nG,1\nH,2\n",
         {{u"H,", 2}, {u"B,", 1}, {u"C,", 1}, {u"D,", 1}, {u"E,", 1}, {u"F,", 1}, {u"G,", 1}}},
        // blanks at the start of a name survive only on the first line
        {"  Anna,5\n   Bela,7\n\n\t Cili,6", {{u"Bela,", 7}, {u"Cili,", 6}, {u"  Anna,", 5}}},
        {"", {}},
        {"Anna,-3\r\nBela,+4\r\n", {{u"Bela,", 4}, {u"Anna,", -3}}},
        // scores: blanks before the number, anything after it starts the next name
        {"Anna, 12x3,4\n", {{u"Anna,", 12}, {u"x3,", 4}}},
    };
    for (const Case& c : cases) {
        // Cases run without a reset between them, so each parse must replace the former list; the
        // empty file shows this.
        parse(c.file);
        EXPECT_EQ(shown(), c.expected) << c.file;
    }
}

TEST(Leaderboard, MalformedLinesAreDroppedAndTheRestShown)
{
    const std::string longName(300, 'L');
    struct Case {
        std::string file;
        Shown expected;
    };
    // A score must fit a 32-bit int: 2147483647 passes and one more drops the line. The explicit
    // length 20 counts 7 + 2 + 5 + 6 bytes, as the zero bytes would otherwise end the string
    // early. Escapes without digits, without the semicolon, with code 0 or beyond 16 bits stay as
    // plain text.
    const Case cases[] = {
        {"Anna,5\nno comma here\nBela,7\n", {{u"Bela,", 7}, {u"Anna,", 5}}},
        {"Anna,abc\nBela,7\n", {{u"Bela,", 7}}},
        {"Anna,\nBela,7\n", {{u"Bela,", 7}}},
        {"Anna,99999999999999999999\nBela,2147483647\nCili,-2147483648\nDani,2147483648\n",
         {{u"Bela,", 2147483647}, {u"Cili,", -2147483648}}},
        {std::string("Anna,5\n\0\0xx,3\nBela,1", 20), {{u"Anna,", 5}, {u"Bela,", 1}}},
        {"Anna,5\nBel", {{u"Anna,", 5}}},
        {"Anna,5\nBela,", {{u"Anna,", 5}}},
        {"&#;,1\n&#99999;,2\n&#0;,3\n&#65,4\n",
         {{u"&#65,", 4}, {u"&#0;,", 3}, {u"&#99999;,", 2}, {u"&#;,", 1}}},
        // a name longer than the entry holds is cut to 98 characters and its comma
        {longName + ",4\nBela,7\n", {{u"Bela,", 7}, {std::u16string(98, u'L') + u",", 4}}},
    };
    for (const Case& c : cases) {
        parse(c.file);
        EXPECT_EQ(shown(), c.expected) << c.file;
    }
}

TEST(Leaderboard, BinaryNoiseKeepsTheEntriesSaneAndFindsTheGoodLine)
{
    std::mt19937 rng(12345);
    std::string noise(1 << 20, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    for (int round = 0; round < 2; ++round) {
        // The good line has a line break on both sides, so the noise cannot run into it, and its
        // score is the highest an int holds, so no entry can outrank it.
        const std::string data = round == 0 ? noise : noise + "\nZed,2147483647\n" + noise;
        parse(data);
        ASSERT_GE(leaderboard.leaderboardCount, 0);
        ASSERT_LE(leaderboard.leaderboardCount, 7);
        bool zedShown = false;
        for (int i = 0; i < leaderboard.leaderboardCount; ++i) {
            const LeaderboardEntry& e = leaderboard.leaderboardEntries[i];
            const std::u16string name(e.name);
            ASSERT_LT(name.size(), 100u);
            ASSERT_FALSE(name.empty());
            EXPECT_EQ(name.back(), u',');
            if (i > 0) {
                EXPECT_GE(leaderboard.leaderboardEntries[i - 1].score, e.score);
            }
            zedShown = zedShown || (name == u"Zed," && e.score == 2147483647);
        }
        if (round == 1) {
            EXPECT_TRUE(zedShown);
        }
    }
}

TEST_F(LeaderboardFile, EmptyNameIsWrittenAsNevtelen)
{
    appendLeaderboardEntry(u"", 3);
    appendLeaderboardEntry(u"Anna", -1);
    // The é is stored as the single byte E9, and a negative score is written as it is.
    EXPECT_EQ(fileBytes(path), "N\xE9vtelen,3\nAnna,-1\n");
}

TEST_F(LeaderboardFile, NamesOfBlanksReadBackAsTyped)
{
    // Blanks at a name's start are skipped on every line but the first, so those lines matter.
    const std::u16string names[] = {u" ", u"   ", u"  Anna", u" A B ", u"Bela  "};
    appendLeaderboardEntry(u"Elso", 100);
    int score = 10;
    for (const std::u16string& name : names) appendLeaderboardEntry(name.c_str(), score--);
    readLeaderboard();
    Shown expected{{u"Elso,", 100}};
    score = 10;
    for (const std::u16string& name : names) expected.emplace_back(name + u",", score--);
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(encodeLeaderboardLine(u"  A B", 1), "&#32;&#32;A B,1\n");
}

TEST_F(LeaderboardFile, EveryAcceptedCharacterSurvivesTheFile)
{
    std::u16string all;
    // The three ranges give 26 + 26 + 10 = 62 characters and the literal 46 more, 108 together.
    for (char16_t c = u'A'; c <= u'Z'; ++c) all += c;
    for (char16_t c = u'a'; c <= u'z'; ++c) all += c;
    for (char16_t c = u'0'; c <= u'9'; ++c) all += c;
    all += u"öüóőúéáűíÖÜÓŐÚÉÁŰÍ|€ß$Łł¤<>#&@{}Đ[]đ+!%=×)(.- ";
    ASSERT_EQ(all.size(), 108u);
    // Two names, as an entry holds 98 characters; each begins with a letter so no blank is lost.
    const std::u16string first = all.substr(0, 98);
    std::u16string second = u"x";
    second += all.substr(98);
    appendLeaderboardEntry(first.c_str(), 1);
    appendLeaderboardEntry(second.c_str(), 2);
    // The ő is written as &#337; so the line holds &#337&#337;; and only the second escape is
    // closed by a semicolon. Reading turns that one back into ő and leaves the rest alone.
    appendLeaderboardEntry(u"&#337ő;", 3);   // looks like the escape, but a name cannot hold ";"
    readLeaderboard();
    EXPECT_EQ(shown(), (Shown{{u"&#337ő;,", 3}, {second + u",", 2}, {first + u",", 1}}));

    // Characters up to 255 keep their own single byte.
    const std::string bytes = fileBytes(path);
    // Here ö, ü, ó and ú take one byte each, while ő has code 337 and is written as an escape.
    EXPECT_NE(bytes.find("\xF6\xFC\xF3&#337;\xFA"), std::string::npos);
    EXPECT_NE(bytes.find("&#8364;"), std::string::npos);
}

TEST_F(LeaderboardFile, MissingFileKeepsThePreviousReading)
{
    readLeaderboard();
    EXPECT_EQ(leaderboard.leaderboardCount, 0);
    writeFile(path, "Anna,5\n");
    readLeaderboard();
    std::remove(path);
    // A missing file leaves the list alone, whereas the empty file written next clears it.
    readLeaderboard();
    EXPECT_EQ(shown(), (Shown{{u"Anna,", 5}}));
    writeFile(path, "");
    readLeaderboard();
    EXPECT_EQ(leaderboard.leaderboardCount, 0);
}

TEST_F(LeaderboardFile, OnlyTheFirstMebibytesAreReadAndEveryEntryWithinThemAsBefore)
{
    // A file of games up to the cap, where the line "Cut,77" stands with only its first bytes
    // within it; the best line of all comes after.
    struct Case {
        size_t cutBytesWithin;   // of "Cut,77\n"
        bool more;               // whether the file goes on past the cap
        bool cutShown;
    };
    const Case cases[] = {
        {7, true, true},    // the whole line is within
        {6, true, false},   // "Cut,77" may go on as "Cut,778" past the cap
        {6, false, true},   // the file ends there, as a file may
        {5, true, false},
        {2, true, false},   // inside the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cutBytesWithin) + (c.more ? " bytes within" : " bytes, the end"));
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << "Top,90\n";
            // Lines of four bytes and one longer, up to the cut line.
            const size_t filler = leaderboardReadCap - c.cutBytesWithin - 7;
            out << std::string(filler % 4 + 1, 'b') << ",1\n";
            const std::string block = [] {
                std::string b;
                for (int i = 0; i < 1024; ++i) b += "a,1\n";
                return b;
            }();
            size_t left = filler - filler % 4 - 4;
            for (; left >= block.size(); left -= block.size()) out << block;
            for (; left > 0; left -= 4) out << "a,1\n";
            ASSERT_EQ(size_t(out.tellp()), leaderboardReadCap - c.cutBytesWithin);
            out << (c.more ? "Cut,77\nLate,99\n" : std::string("Cut,77\n").substr(0, c.cutBytesWithin));
        }
        readLeaderboard();
        ASSERT_EQ(leaderboard.leaderboardCount, 7);
        EXPECT_EQ(shown()[0], (std::pair<std::u16string, int>{u"Top,", 90}));
        EXPECT_EQ(shown()[1].second, c.cutShown ? 77 : 1);
    }
}

TEST_F(LeaderboardFile, WhatIsNotAFileReadsAsAnEmptyListAndTakesNoLine)
{
    for (const auto kind : {testing_support::SpecialFile::Fifo, testing_support::SpecialFile::Directory}) {
        SCOPED_TRACE(testing_support::specialFileName(kind));
        writeFile(path, "Anna,5\n");
        readLeaderboard();
        ASSERT_EQ(leaderboard.leaderboardCount, 1);
        std::remove(path);
        ASSERT_TRUE(testing_support::makeSpecialFile(kind, path));
        {
            testing_support::HangGuard guard;
            readLeaderboard();
            appendLeaderboardEntry(u"Bela", 7);   // a FIFO with no reader would wait in open()
        }
        EXPECT_EQ(leaderboard.leaderboardCount, 0);
        std::remove(path);
    }
}

TEST_F(LeaderboardFile, AppendCreatesTheFileAndKeepsOrder)
{
    appendLeaderboardEntry(u"Bela", 12);
    appendLeaderboardEntry(u"Cili", 7);
    EXPECT_EQ(fileBytes(path), "Bela,12\nCili,7\n");
    leaderboard.path = "no-such-dir/rang.lst";
    appendLeaderboardEntry(u"Dani", 1);   // silently lost
    leaderboard.path = path;
    EXPECT_EQ(fileBytes(path), "Bela,12\nCili,7\n");
}

// A file-size limit cuts a write short as a full disk does: what fits, then an error. It is set to
// a few bytes past the file's end, so every append of this process fails part-way.
bool appendPastALimit(const char* path, const char16_t* name, int32_t score)
{
    struct stat st;
    if (stat(path, &st) != 0) return true;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = rlim_t(st.st_size) + 3;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    const bool ok = appendLeaderboardEntry(name, score);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    return ok;
}

TEST_F(LeaderboardFile, AnAppendIsWholeOrLeavesTheFileAsItWas)
{
    writeFile(path, "Anna,5\n");
    EXPECT_FALSE(appendPastALimit(path, u"Proba", 12));
    EXPECT_EQ(fileBytes(path), "Anna,5\n");
    EXPECT_TRUE(appendLeaderboardEntry(u"Probaő", 7));
    EXPECT_EQ(fileBytes(path), "Anna,5\nProba&#337;,7\n");

    // A line an earlier version left cut short is ended first, so the next is not read as its rest.
    writeFile(path, "Anna,5\nProba&");
    EXPECT_TRUE(appendLeaderboardEntry(u"Bela", 3));
    EXPECT_EQ(fileBytes(path), "Anna,5\nProba&\nBela,3\n");
    readLeaderboard();
    EXPECT_EQ(shown(), (Shown{{u"Anna,", 5}, {u"Bela,", 3}}));
}

TEST_F(LeaderboardFile, CopiesAppendingAtOnceKeepEveryWholeLine)
{
    // Three copies append at once beside a fourth whose every line is cut short by a full disk:
    // taking its part-lines back must never cut into a line of the others.
    writeFile(path, "");
    constexpr int copies = 4, lines = 200;
    pid_t pids[copies];
    for (int c = 0; c < copies; ++c) {
        pids[c] = fork();
        ASSERT_GE(pids[c], 0);
        if (pids[c] == 0) {
            int wrong = 0;
            for (int i = 0; i < lines; ++i) {
                std::u16string name = u"c0-a";
                name[1] = char16_t(u'0' + c);
                name[3] = char16_t(u'a' + i % 26);
                wrong += c == 0 ? appendPastALimit(path, name.c_str(), i) : !appendLeaderboardEntry(name.c_str(), i);
            }
            _exit(wrong);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "copy " << (pid == pids[0] ? 0 : 1);
    }
    std::vector<std::string> expected;
    for (int c = 1; c < copies; ++c)
        for (int i = 0; i < lines; ++i) {
            std::string line = "c0-a,";
            line[1] = char('0' + c);
            line[3] = char('a' + i % 26);
            expected.push_back(line + std::to_string(i));
        }
    std::vector<std::string> found;
    std::istringstream in(fileBytes(path));
    for (std::string line; std::getline(in, line);) found.push_back(line);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

class LeaderboardScreen : public ScreenTest {};

TEST_F(LeaderboardScreen, RowsStandWhereTheFontsPutThem)
{
    ASSERT_TRUE(testing_support::openFontsOnce());
    leaderboard = Leaderboard{};
    parse("Anna,5\nBela,12\nCili,7\n");
    display.mouseX = 0;
    display.mouseY = 0;
    freeParticles();   // only the texts are looked at
    drawLeaderboard();
    // Brightest pixel of each row's band around its centre line.
    auto rowInk = [&](int yTop, int yBottom) {
        int ink = 0;
        for (int y = yTop; y < yBottom; ++y)
            for (int x = 0; x < 1000; ++x)
                if ((pixel(x, y) & 0xFF) > 128) ++ink;
        return ink;
    };
    // Bands lie around the row centres on a height of 800: 20 % is 160, 34 % is 272 and 41 % is
    // 328. The three entries fill these three, and a fourth at the same step would follow at 48 %,
    // 384, inside the band that must stay dark.
    const int title = rowInk(140, 180);    // 20 %, Title
    const int second = rowInk(262, 282);   // 34 %, Normal
    const int third = rowInk(320, 336);    // 41 %, Small
    EXPECT_GT(title, 0);
    EXPECT_GT(second, 0);
    EXPECT_GT(third, 0);
    EXPECT_GT(title, 2 * second);           // the title font is much larger
    EXPECT_EQ(rowInk(360, 420), 0);         // no fourth row
    EXPECT_GT(rowInk(680, 712), 0);         // "Visszalépés"
    leaderboard = Leaderboard{};
}
