#include <benchmark/benchmark.h>

#include <numeric>
#include <string>
#include <vector>

#include "common/Random.h"
#include "common/SortWithCompanion.h"
#include "config/settings/IniFile.h"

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

// A settings file of n distinct keys: parsing must take time in proportion
// to its length (80 000 keys once took 50 s).
void BM_ParseSettings(benchmark::State& state) {
    std::string text = "[Mosaic]\r\n";
    for (int key = 0; key < state.range(0); ++key) {
        text += "Key" + std::to_string(key) + "=" + std::to_string(key) + "\r\n";
    }
    for (auto _ : state) {
        const tesselux::IniFile file = tesselux::IniFile::Parse(text);
        benchmark::DoNotOptimize(file.Find("Mosaic", "Key1"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseSettings)->Arg(10000)->Arg(80000)->Complexity(benchmark::oN);

}  // namespace
