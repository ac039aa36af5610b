#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>
#include "render/wuLine.hpp"

namespace {

// What an edge hands over, in order: a pixel at alpha, or an opaque run (a column or a row).
struct Mark {
    char kind;   // 'p' pixel, 'c' column from (x, y) down to y2, 'r' row from (x, y) right to x2
    int x, y, value;
    bool operator==(const Mark&) const = default;
};

std::string show(const std::vector<Mark>& marks)
{
    std::ostringstream out;
    for (const Mark& m : marks) out << m.kind << '(' << m.x << ',' << m.y << ',' << m.value << ") ";
    return out.str();
}

// Keeps what falls within the rows firstRow to lastRow, as a painter cutting to those rows keeps it.
struct Recorder {
    int first = std::numeric_limits<int>::min(), last = std::numeric_limits<int>::max();
    std::vector<Mark> marks;

    int firstRow() const { return first; }
    int lastRow() const { return last; }
    bool wanted(int y) const { return y >= first && y <= last; }
    void put(int x, int y, std::uint32_t alpha)
    {
        if (wanted(y)) marks.push_back({'p', x, y, static_cast<int>(alpha)});
    }
    void column(int x, int y1, int y2)
    {
        const int top = std::max(y1, first), bottom = std::min(y2, last);
        if (top <= bottom) marks.push_back({'c', x, top, bottom});
    }
    void row(int x1, int x2, int y)
    {
        if (wanted(y)) marks.push_back({'r', std::min(x1, x2), y, std::max(x1, x2)});
    }
};

std::vector<Mark> wholeEdge(int x1, int y1, int x2, int y2)
{
    Recorder r;
    wuEdge(r, x1, y1, x2, y2);
    return r.marks;
}

}  // namespace

// Worked by hand from SDL_gfx's stepping: the first corner at full weight, the end corner left out,
// and each step's pair of pixels weighed 255 - w and w, scaled by 255 / 256.
TEST(WuLine, SmallEdgesHandOverSdlGfxsPixelsInItsOrder)
{
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::vector<Mark> marks;
    };
    const Case cases[] = {
        {"wider than tall, half a row a step",
         0, 0, 4, 2,
         {{'p', 0, 0, 255}, {'p', 1, 0, 126}, {'p', 1, 1, 127}, {'p', 2, 1, 254}, {'p', 2, 2, 0}, {'p', 3, 1, 126},
          {'p', 3, 2, 127}}},
        {"the same edge drawn upwards: its first corner is the lower one",
         4, 2, 0, 0,
         {{'p', 4, 2, 255}, {'p', 1, 0, 126}, {'p', 1, 1, 127}, {'p', 2, 1, 254}, {'p', 2, 2, 0}, {'p', 3, 1, 126},
          {'p', 3, 2, 127}}},
        {"taller than wide, leftwards",
         0, 0, -2, 4,
         {{'p', 0, 0, 255}, {'p', 0, 1, 126}, {'p', -1, 1, 127}, {'p', -1, 2, 254}, {'p', -2, 2, 0}, {'p', -1, 3, 126},
          {'p', -2, 3, 127}}},
        // The adjustment of a diagonal overflows to 0, which counts as a carry at every step.
        {"diagonal", 0, 0, 3, 3, {{'p', 0, 0, 255}, {'p', 1, 1, 254}, {'p', 1, 2, 0}, {'p', 2, 2, 254}, {'p', 2, 3, 0}}},
        {"a single point", 5, 7, 5, 7, {{'p', 5, 7, 255}}},
        {"upright, drawn upwards, both ends in", 3, 9, 3, 6, {{'c', 3, 6, 9}}},
        {"level, drawn leftwards, both ends in", 8, 2, 5, 2, {{'r', 5, 2, 8}}},
    };
    for (const Case& c : cases) {
        const std::vector<Mark> marks = wholeEdge(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(marks, c.marks) << c.name << ": " << show(marks);
    }
}

// An edge asked for some rows skips the steps above them and stops below them, and must hand over
// exactly what the whole edge hands over in those rows, in the same order: long and short edges of
// every slope and direction, the rows anywhere from above the edge to below it.
TEST(WuLine, SomeRowsHandOverExactlyThoseOfTheWholeEdge)
{
    std::srand(1234);
    auto between = [](int lo, int hi) { return lo + std::rand() % (hi - lo + 1); };
    for (int n = 0; n < 20000; ++n) {
        const int reach = n % 4 == 0 ? 600 : n % 4 == 1 ? 40 : 6;
        const int x1 = between(-reach, reach), y1 = between(-reach, reach);
        // Some exact diagonals and near-level or near-upright edges, whose carries are the rarest or the most common.
        int x2 = between(-reach, reach), y2 = between(-reach, reach);
        if (n % 7 == 0) y2 = y1 + (x2 - x1) * (n % 2 == 0 ? 1 : -1);
        if (n % 11 == 0) y2 = y1 + between(-1, 1);
        if (n % 13 == 0) x2 = x1 + between(-1, 1);
        const std::vector<Mark> whole = wholeEdge(x1, y1, x2, y2);

        Recorder some;
        some.first = between(std::min(y1, y2) - 3, std::max(y1, y2) + 3);
        some.last = some.first + between(0, n % 3 == 0 ? 2 : 50);
        wuEdge(some, x1, y1, x2, y2);

        Recorder cut;
        cut.first = some.first;
        cut.last = some.last;
        for (const Mark& m : whole) {
            if (m.kind == 'p') cut.put(m.x, m.y, static_cast<std::uint32_t>(m.value));
            if (m.kind == 'c') cut.column(m.x, m.y, m.value);
            if (m.kind == 'r') cut.row(m.x, m.value, m.y);
        }
        ASSERT_EQ(some.marks, cut.marks) << "edge (" << x1 << ',' << y1 << ")-(" << x2 << ',' << y2 << "), rows "
                                         << some.first << " to " << some.last << "\n got  " << show(some.marks)
                                         << "\n want " << show(cut.marks);
    }
}
