#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "common/Random.h"
#include "common/SortWithCompanion.h"

namespace {

// The library order and the cell order are sorted this way on every build:
// up to 5000 pictures and 7500 cells.
void BM_SortWithCompanion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    tesselux::RandomGenerator generator(1);
    std::vector<int> keys(n + 1);
    for (int& key : keys) {
        key = generator.Random(25500);
    }
    for (auto _ : state) {
        std::vector<int> values = keys;
        std::vector<int> companion(n + 1);
        std::iota(companion.begin(), companion.end(), 0);
        tesselux::SortWithCompanion(values, companion, static_cast<std::uint16_t>(n));
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_SortWithCompanion)->Arg(5000)->Arg(7500);

}  // namespace
