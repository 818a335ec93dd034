// Library analysis and mosaic builds on a real library, in one process:
// the cold analysis (no cache), the analysis from the cache, a first build
// and repeated builds that keep their prepared tiles in memory, as the live
// show does at every new mosaic. Prints the peak memory at the end.
//
//   tesselux_engine_bench LIBRARY_FOLDER SOURCE_FILE COLUMNS SHAPE [REPEATS [MOSAIC_OUT]]

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include <opencv2/imgcodecs.hpp>

#include "BenchLibrary.h"
#include "common/Clock.h"
#include "common/Random.h"
#include "engine/library/Library.h"
#include "engine/placement/MosaicBuilder.h"

using namespace tesselux;
using bench::SecondsSince;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: tesselux_engine_bench LIBRARY_FOLDER SOURCE_FILE COLUMNS SHAPE "
                     "[REPEATS [MOSAIC_OUT]]\n";
        return 2;
    }
    const int shape = std::stoi(argv[4]);
    const int repeats = argc > 5 ? std::stoi(argv[5]) : 3;
    MosaicSettings settings;
    settings.Grid = {48, static_cast<double>(std::stoi(argv[3])), shape};
    const LibrarySettings librarySettings =
        bench::ColdLibrary(argv[1], "tesselux-bench-library.dat", 48, shape);
    EngineReporter quiet;

    auto start = std::chrono::steady_clock::now();
    LibraryRecords library;
    if (!AnalyseLibrary(library, librarySettings, quiet, bench::LibraryText)) {
        std::cerr << "no library\n";
        return 2;
    }
    const double cold = SecondsSince(start);

    start = std::chrono::steady_clock::now();
    LibraryRecords fromCache;
    AnalyseLibrary(fromCache, librarySettings, quiet, bench::LibraryText);
    const double cached = SecondsSince(start);

    WorkingBitmaps bitmaps;
    if (!bench::LoadSource(argv[2], bitmaps)) {
        return 2;
    }
    const cv::Mat mask = bitmaps.SourceMask.clone();
    TileCache tiles;
    RandomGenerator random(1);
    const BuildServices services{random, quiet, nullptr, &tiles, 0};
    std::printf("library: %d pictures, cold analysis %.3f s, from cache %.3f s\n",
                library.LibraryCount, cold, cached);
    for (int build = 0; build <= repeats; ++build) {
        bitmaps.SourceMask = mask.clone();  // a new source picture each time
        MosaicState state;
        start = std::chrono::steady_clock::now();
        const BuildResult result = BuildMosaic(settings, library, bitmaps, state, services);
        const double seconds = SecondsSince(start);
        if (!result.ok) {
            std::cerr << result.problem << '\n';
            return 2;
        }
        std::printf("%s build: %d x %d cells, %.3f s\n", build == 0 ? "first" : "repeated",
                    state.Plan.Grid.Columns, state.Plan.Grid.Rows, seconds);
        if (build == 0 && argc > 6) {
            cv::imwrite(argv[6], state.Mosaic);
        }
    }
    bench::PrintPeakMemory();
    bench::RemoveCache(librarySettings);
    return 0;
}
