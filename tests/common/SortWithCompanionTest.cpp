#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "common/Random.h"
#include "common/SortWithCompanion.h"

namespace tesselux {
namespace {

struct SortCase {
    const char* name;
    std::vector<int> values;
    std::uint16_t n;
    std::vector<int> sortedValues;
    std::vector<int> companion;  // starts as 0, 1, 2, ...
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortWithCompanionCases : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortWithCompanionCases, SortsAndMovesTheCompanionAlong) {
    const SortCase& c = GetParam();
    std::vector<int> values = c.values;
    std::vector<int> companion(values.size());
    std::iota(companion.begin(), companion.end(), 0);
    SortWithCompanion(values, companion, c.n);
    EXPECT_EQ(values, c.sortedValues);
    EXPECT_EQ(companion, c.companion);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SortWithCompanionCases,
    ::testing::Values(
        // Equal keys keep their order here: 2 before 4, 1 before 3.
        SortCase{"EqualKeys", {0, 3, 1, 3, 1}, 4, {0, 1, 1, 3, 3}, {0, 2, 4, 1, 3}},
        SortCase{"Descending", {9, 8, 7, 6, 5}, 4, {5, 6, 7, 8, 9}, {4, 3, 2, 1, 0}},
        SortCase{"AllEqual", {4, 4, 4, 4}, 3, {4, 4, 4, 4}, {0, 1, 2, 3}},
        // Falling below the gap restarts at position 0: the 5 at position 0
        // and the one at position 2 end in this order.
        SortCase{"BackwardWalk", {5, 1, 5, 0}, 3, {0, 1, 5, 5}, {3, 1, 0, 2}},
        // With n = 1 the first gap is 0, so two positions are never compared.
        SortCase{"TwoPositionsUntouched", {5, 1}, 1, {5, 1}, {0, 1}},
        // Positions beyond n are left alone.
        SortCase{"OnlyUpToN", {3, 2, 1, 0}, 2, {1, 2, 3, 0}, {2, 1, 0, 3}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SortWithCompanion, RandomListsEndSortedWithMatchingCompanions) {
    RandomGenerator generator(3);
    for (int round = 0; round < 50; ++round) {
        const int n = 1 + generator.Random(300);
        std::vector<int> values(n + 1);
        for (int& value : values) {
            value = generator.Random(20);  // many equal keys
        }
        const std::vector<int> original = values;
        std::vector<int> companion(n + 1);
        std::iota(companion.begin(), companion.end(), 0);
        SortWithCompanion(values, companion, static_cast<std::uint16_t>(n));
        if (n >= 2) {
            EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        }
        for (int k = 0; k <= n; ++k) {
            ASSERT_EQ(values[k], original[companion[k]]);
        }
    }
}

}  // namespace
}  // namespace tesselux
