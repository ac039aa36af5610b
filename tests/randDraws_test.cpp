#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "base/randDraws.hpp"

TEST(RandDraws, DrawsInBulkGiveStdRandsStreamAndHandItBack)
{
    // From several seeds, after a few draws of std::rand (every position of its table), some draws
    // in bulk, then std::rand again: the numbers of plain std::rand calls, in order. Twice in bulk in
    // a row, and none at all, too.
    struct Case {
        unsigned seed;
        int before, bulk, between, bulkAgain, after;
    };
    const Case cases[] = {
        {1, 0, 1000, 5, 1000, 50}, {20261221, 7, 1, 0, 31, 40}, {5, 30, 0, 3, 62, 10}, {77, 31, 100000, 1, 0, 100},
    };
    for (const Case& c : cases) {
        for (int shift = 0; shift < 33; ++shift) {
            SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.before + shift << " draws before");
            const int total = c.before + shift + c.bulk + c.between + c.bulkAgain + c.after;
            std::srand(c.seed);
            std::vector<int> expected(static_cast<std::size_t>(total));
            for (int& v : expected) v = std::rand();
            std::srand(c.seed);
            std::vector<int> got;
            for (int i = 0; i < c.before + shift; ++i) got.push_back(std::rand());
            {
                RandDraws draws;
                for (int i = 0; i < c.bulk; ++i) got.push_back(draws());
            }
            for (int i = 0; i < c.between; ++i) got.push_back(std::rand());
            {
                RandDraws draws;
                for (int i = 0; i < c.bulkAgain; ++i) got.push_back(draws());
            }
            for (int i = 0; i < c.after; ++i) got.push_back(std::rand());
            ASSERT_EQ(got, expected);
        }
    }
}
