// The booth colour corrections on a photo of the size the show prepares
// (1200 x 900): they must fit in one frame (20 ms) beside the other steps.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include "engine/render/BoothCorrections.h"

namespace {

cv::Mat Photo() {
    cv::Mat photo(900, 1200, CV_8UC3);
    cv::randu(photo, cv::Scalar::all(0), cv::Scalar::all(256));
    return photo;
}

void Run(benchmark::State& state, const tesselux::BoothCorrections& corrections) {
    const cv::Mat original = Photo();
    cv::Mat photo;
    for (auto _ : state) {
        original.copyTo(photo);
        benchmark::DoNotOptimize(tesselux::ApplyBoothCorrections(photo, corrections));
    }
}

void BM_AllSixCorrections(benchmark::State& state) { Run(state, {20, -10, 30, 15, -5, 10}); }
void BM_ToneOnly(benchmark::State& state) { Run(state, {20, -10, 30, 0, 0, 0}); }
void BM_ChannelsOnly(benchmark::State& state) { Run(state, {0, 0, 0, 15, -5, 10}); }
BENCHMARK(BM_AllSixCorrections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChannelsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
