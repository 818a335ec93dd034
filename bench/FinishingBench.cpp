// The colour pass of one tile and the mask layer of one rebuilt block on a
// large mosaic: they run once per landed photo and once per rebuild step, so
// they must cost the cell's area, not the mosaic's.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include "engine/placement/CellGrid.h"
#include "engine/render/Finishing.h"

namespace {

using namespace tesselux;

constexpr int kMosaicSide = 4800;
constexpr int kCell = 64;

struct MosaicSized {
    cv::Mat mask{kMosaicSide, kMosaicSide, CV_8UC4, cv::Scalar::all(255)};
    cv::Mat blurred{kMosaicSide, kMosaicSide, CV_8UC4, cv::Scalar(40, 120, 200, 255)};
};

const MosaicSized& Bitmaps() {
    static const MosaicSized bitmaps;
    return bitmaps;
}

void BM_TintTile(benchmark::State& state) {
    const MosaicSized& bitmaps = Bitmaps();
    TintSettings settings;
    settings.Colorize = 15;
    settings.Original = 15;
    settings.Transparency = 1;
    const cv::Mat photo(kCell, kCell, CV_8UC3, cv::Scalar(90, 60, 30));
    for (auto _ : state) {
        cv::Mat tile = photo.clone();
        TintTile(tile, 2400, 2400, bitmaps.mask, bitmaps.blurred, settings);
        benchmark::DoNotOptimize(tile.data);
    }
}
BENCHMARK(BM_TintTile)->Unit(benchmark::kMicrosecond);

void BM_MaskBlockLayer(benchmark::State& state) {
    const MosaicSized& bitmaps = Bitmaps();
    CellGrid grid;
    grid.CellWidth = kCell;
    grid.CellHeight = kCell;
    cv::Mat layer(2 * kCell, 2 * kCell, CV_8UC4, cv::Scalar::all(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            MaskBlockLayer(layer, 2400, 2400, 1, grid, bitmaps.mask, 0x00336699));
    }
}
BENCHMARK(BM_MaskBlockLayer)->Unit(benchmark::kMicrosecond);

}  // namespace
