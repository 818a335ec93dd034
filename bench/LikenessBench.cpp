// Likeness and variety of the placement engines on one library and source,
// in one process: for every engine, and for Best fit at a few settings of its
// two bars, the mean CIELAB difference between the source and the untinted
// mosaic at the grid's resolution (each cell's mean colour against the
// source's mean over the cell), the number of distinct pictures used and the
// time of a build with the tiles already prepared (and, for Best fit, of the
// placement alone). Mosaics made by other programs are measured alike when
// given as NAME=MOSAIC:SECONDS:DISTINCT. --best-fit-only leaves out the six
// greedy engines. Prints the peak memory at the end.
//
//   tesselux_likeness_bench LIBRARY SOURCE COLUMNS SHAPE CELL [--best-fit-only]
//                           [NAME=MOSAIC:SECONDS:DISTINCT...]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "BenchLibrary.h"
#include "common/Random.h"
#include "engine/bestfit/LabFeatures.h"
#include "engine/library/Library.h"
#include "engine/placement/MosaicBuilder.h"

namespace {

using namespace tesselux;

using bench::SecondsSince;

// The mean CIELAB difference of the cells' mean colours, the source brought
// to the mosaic's size first (area averaging, so each pixel of it is the
// source's mean over that spot).
double GridDeltaE(const cv::Mat& source, const cv::Mat& mosaic, int columns, int rows) {
    cv::Mat scaled;
    cv::resize(source, scaled, mosaic.size(), 0, 0, cv::INTER_AREA);
    double sum = 0.0;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int left = c * mosaic.cols / columns;
            const int top = r * mosaic.rows / rows;
            const cv::Rect cell(left, top, (c + 1) * mosaic.cols / columns - left,
                                (r + 1) * mosaic.rows / rows - top);
            const cv::Scalar a = cv::mean(scaled(cell));
            const cv::Scalar b = cv::mean(mosaic(cell));
            const auto lab = [](const cv::Scalar& bgr) {
                return LabFromRgb(static_cast<int>(std::lround(bgr[2])),
                                  static_cast<int>(std::lround(bgr[1])),
                                  static_cast<int>(std::lround(bgr[0])));
            };
            sum += DeltaE(lab(a), lab(b));
        }
    }
    return sum / (static_cast<double>(columns) * rows);
}

void PrintRow(const std::string& name, double deltaE, int distinct, double seconds,
              const std::string& note) {
    std::printf("| %-34s | %6.2f | %5d | %7.3f | %s\n", name.c_str(), deltaE, distinct, seconds,
                note.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: tesselux_likeness_bench LIBRARY SOURCE COLUMNS SHAPE CELL "
                     "[NAME=MOSAIC:SECONDS:DISTINCT...]\n";
        return 2;
    }
    const int columns = std::stoi(argv[3]);
    const int shape = std::stoi(argv[4]);
    const int cell = std::stoi(argv[5]);
    int firstPeer = 6;
    const bool bestFitOnly = argc > 6 && std::string(argv[6]) == "--best-fit-only";
    if (bestFitOnly) {
        ++firstPeer;
    }
    const LibrarySettings librarySettings =
        bench::ColdLibrary(argv[1], "tesselux-likeness-library.dat", cell, shape);
    EngineReporter quiet;
    LibraryRecords library;
    if (!AnalyseLibrary(library, librarySettings, quiet, bench::LibraryText)) {
        std::cerr << "no library\n";
        return 2;
    }
    // The analysis again, from its cache: the warm start of every build.
    LibraryRecords warm;
    AnalyseLibrary(warm, librarySettings, quiet, bench::LibraryText);
    bench::RemoveCache(librarySettings);

    WorkingBitmaps bitmaps;
    if (!bench::LoadSource(argv[2], bitmaps)) {
        return 2;
    }
    const cv::Mat source = bitmaps.SourceBitmap.clone();
    const cv::Mat mask = bitmaps.SourceMask.clone();

    MosaicSettings settings;
    settings.Grid = {static_cast<double>(cell), static_cast<double>(columns), shape};
    settings.Finish.Tint.Colorize = 0;
    settings.Finish.Tint.Original = 0;
    settings.Finish.AutoCorrect = false;
    TileCache tiles;
    std::printf("library: %d pictures; source %d x %d\n\n", warm.LibraryCount, source.cols,
                source.rows);
    std::printf("| %-34s | %6s | %5s | %7s | %s\n", "engine", "dE", "tiles", "build s", "note");

    struct Run {
        std::string name;
        ColourEngine engine;
        int quality;
        int distance;
    };
    std::vector<Run> runs;
    const std::vector<Run> greedy = {
        {"0 Random tiles", ColourEngine::RandomPlacement, 90, 6},
        {"1 Optimized distribution", ColourEngine::OptimizedDistribution, 90, 6},
        {"2 Force all pictures", ColourEngine::ForceAllTiles, 90, 6},
        {"3 Full randomization", ColourEngine::FullyRandomized, 90, 6},
        {"4 Black and white optimized", ColourEngine::ScrambleSource, 90, 6},
        {"5 Best match only", ColourEngine::KeepOriginal, 90, 6},
    };
    if (!bestFitOnly) {
        runs = greedy;
    }
    // The Best fit settings tried: BEST_FIT="quality:distance ..." replaces
    // the default sweep.
    std::vector<std::pair<int, int>> bars = {{90, 6}, {100, 0}, {100, 3}, {100, 5},
                                             {98, 4}, {95, 3},  {95, 5},  {90, 5},
                                             {90, 3}, {80, 2},  {70, 8},  {50, 10}};
    if (const char* chosen = std::getenv("BEST_FIT")) {
        bars.clear();
        std::istringstream list(chosen);
        std::string pair;
        while (list >> pair) {
            bars.emplace_back(std::stoi(pair), std::stoi(pair.substr(pair.find(':') + 1)));
        }
    }
    for (const auto& [quality, distance] : bars) {
        runs.push_back({"6 Best fit (quality " + std::to_string(quality) + ", distance " +
                            std::to_string(distance) + ")",
                        ColourEngine::BestFit, quality, distance});
    }
    for (const Run& run : runs) {
        settings.Placement.Engine = run.engine;
        settings.Placement.Quality = run.quality;
        settings.Placement.Distance = run.distance;
        MosaicState state;
        double seconds = 0.0;
        for (int round = 0; round < 2; ++round) {  // the second with its tiles prepared
            bitmaps.SourceBitmap = source.clone();
            bitmaps.SourceMask = mask.clone();
            RandomGenerator random(1);
            const BuildServices services{random, quiet, nullptr, &tiles, 0};
            state = MosaicState{};
            const auto start = std::chrono::steady_clock::now();
            const BuildResult result = BuildMosaic(settings, warm, bitmaps, state, services);
            seconds = SecondsSince(start);
            if (!result.ok) {
                std::cerr << result.problem << '\n';
                return 2;
            }
        }
        const CellGrid& grid = state.Plan.Grid;
        std::set<int> used(state.Plan.Chosen.begin() + 1, state.Plan.Chosen.end());
        std::string note;
        if (run.engine == ColourEngine::BestFit) {
            const cv::Mat stretched = StretchSource(source, grid);
            RandomGenerator random(1);
            const PlanInputs inputs{warm, stretched, mask, nullptr, nullptr, random, quiet};
            const auto start = std::chrono::steady_clock::now();
            const std::clock_t cpu = std::clock();
            PlanMosaic(grid, settings.Placement, inputs);
            // The processor time of all threads too: the machine is shared.
            char text[96];
            std::snprintf(text, sizeof text, "placement alone %.3f s (processor %.3f s)",
                          SecondsSince(start),
                          static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
            note = text;
        }
        PrintRow(run.name, GridDeltaE(source, state.Mosaic, grid.Columns, grid.Rows),
                 static_cast<int>(used.size()), seconds, note);
    }
    for (int i = firstPeer; i < argc; ++i) {
        const std::string entry = argv[i];
        const size_t equals = entry.find('=');
        const size_t second = entry.rfind(':');
        const size_t first = entry.rfind(':', second - 1);
        if (equals == std::string::npos || first == std::string::npos || first <= equals) {
            std::cerr << "peer entry " << entry << " is not NAME=MOSAIC:SECONDS:DISTINCT\n";
            return 2;
        }
        const cv::Mat mosaic = cv::imread(entry.substr(equals + 1, first - equals - 1));
        if (mosaic.empty()) {
            std::cerr << "no mosaic in " << entry << '\n';
            return 2;
        }
        const CellGrid grid =
            *ComputeGrid(settings.Grid, ShapeRatioOf(shape), source.cols, source.rows);
        PrintRow(entry.substr(0, equals), GridDeltaE(source, mosaic, grid.Columns, grid.Rows),
                 std::stoi(entry.substr(second + 1)),
                 std::stod(entry.substr(first + 1, second - first - 1)), "");
    }
    bench::PrintPeakMemory();
    return 0;
}
