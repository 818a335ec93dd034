/*
 * Tests Round and Round64, which send exact halves to the even neighbour, and RandomGenerator
 * together with the free Random that Randomize seeds from a clock. Random(n) is expected to give
 * values from 0 to n-1, zero for any n at most zero, and the same sequence for the same seed.
 */
#include <gtest/gtest.h>

#include <array>

#include "common/Clock.h"
#include "common/Random.h"
#include "common/Rounding.h"

namespace tesselux {
namespace {

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    const struct {
        double value;
        int expected;
    } cases[] = {{2.5, 2},   {3.5, 4},  {0.5, 0},     {1.5, 2},   {-0.5, 0},  {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {12.5, 12}, {10.5, 10}, {11.5, 12},
                 {-2.6, -3}, {7.0, 7},   {1e9 + 0.5, 1000000000}};
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.value), c.expected) << c.value;
    }
    // 4294967296.5 lies beyond the 32-bit range, and Round64 still gives the even neighbour 2^32.
    EXPECT_EQ(Round64(4294967296.5), 4294967296LL);
}

TEST(Random, ZeroAndNegativeGiveZero) {
    RandomGenerator generator(1);
    EXPECT_EQ(generator.Random(0), 0);
    EXPECT_EQ(generator.Random(-3), 0);
}

TEST(Random, StaysInRangeAndCoversItUniformly) {
    RandomGenerator generator(42);
    std::array<int, 10> counts{};
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) {
        const int value = generator.Random(10);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 10);
        ++counts[value];
    }
    // Each count is binomial with standard deviation sqrt(100000 × 0.1 × 0.9) ≈ 95, so 500 allows
    // a little over five of them.
    for (const int count : counts) {
        // Five standard deviations around the expected 10000.
        EXPECT_NEAR(count, kDraws / 10, 500);
    }
    // With n = 1 the only value in range is 0.
    EXPECT_EQ(generator.Random(1), 0);
}

TEST(Random, SameSeedSameSequenceAndClockReseeds) {
    RandomGenerator a(7);
    RandomGenerator b(7);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.Random(1000), b.Random(1000));
    }

    VirtualClock clock(1'700'000'000'000);
    Randomize(clock);
    const int first = Random(1'000'000);
    // Reseeding from an unchanged clock restarts the same sequence; one millisecond later at least
    // one of five draws must differ from the first.
    Randomize(clock);
    EXPECT_EQ(Random(1'000'000), first) << "same clock, same seed";
    clock.Advance(1);
    Randomize(clock);
    int differing = 0;
    for (int i = 0; i < 5; ++i) {
        differing += Random(1'000'000) != first;
    }
    EXPECT_GT(differing, 0);
}

}  // namespace
}  // namespace tesselux
