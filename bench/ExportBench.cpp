// The export at poster size: lays out a kept mosaic of 7500 cells (100 x 75,
// 4:3) over a real library, or measures the floor: every library picture
// decoded once at the export's tile size, on every core.
//
//   tesselux_export_bench layout LIBRARY WORKSPACE
//   tesselux_export_bench floor LIBRARY TILE-WIDTH
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/library/SafeWrite.h"
#include "engine/render/TileRender.h"
#include "export/KeptMosaic.h"

namespace fs = std::filesystem;
using namespace tesselux;

namespace {

// Only lowercase ".jpg" files directly in the folder are listed. Sorting keeps the seeded picks in
// Layout on the same files each run.
std::vector<std::string> LibraryFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".jpg") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

int Layout(const std::string& library, const std::string& workspace) {
    const std::vector<std::string> files = LibraryFiles(library);
    if (files.empty()) {
        std::cerr << "no pictures in " << library << "\n";
        return 1;
    }
    KeptMosaic mosaic;
    // The figures agree with each other: 100 columns of 32 px give 3200 and 75 rows of 24 px give
    // 1800, the size of the blurred source and mask below.
    mosaic.Grid = CellGrid{4.0f / 3.0f, 32, 24, 100, 75, 3200, 1800};
    mosaic.SourcePicture = workspace + "/source.jpg";
    // Index 0 is left unused. Cells 1 to 7500 are filled by the loop, which starts at k = 1.
    mosaic.Cells.assign(7501, KeptCell{});
    cv::RNG random(7);
    for (size_t k = 1; k < mosaic.Cells.size(); ++k) {
        KeptCell& cell = mosaic.Cells[k];
        // Every 40th cell is marked Photo, which makes 7500 / 40 = 187 photo cells. The rest are
        // rendered.
        cell.Origin = k % 40 == 0 ? CellOrigin::Photo : CellOrigin::Rendered;
        // The bound is exclusive, so the index falls in [0, files.size()). The fixed seed 7
        // repeats the same picks.
        cell.File = files[static_cast<size_t>(random.uniform(0, static_cast<int>(files.size())))];
        cell.Tinted = true;
        cell.Tint.Colorize = 15;
        cell.Tint.Original = 15;
    }
    cv::Mat blurred(1800, 3200, CV_8UC4);
    cv::randu(blurred, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::GaussianBlur(blurred, blurred, {0, 0}, 24);
    // randu also filled the alpha channel with noise, so alpha is set opaque after the blur.
    blurred.forEach<cv::Vec4b>([](cv::Vec4b& pixel, const int*) { pixel[3] = 255; });
    const KeptMosaicFiles kept = KeptMosaicFilesIn(workspace);
    fs::create_directories(fs::path(kept.Description).parent_path());
    // The initializer list runs all three writes before the loop starts. The loop then reports the
    // first non-empty problem; an empty string means the write succeeded.
    for (const std::string& problem :
         {WritePictureSafely(kept.BlurredSource, blurred),
          WritePictureSafely(kept.Mask, cv::Mat(1800, 3200, CV_8UC4, cv::Scalar::all(255))),
          WriteFileSafely(kept.Description, WriteKeptMosaic(mosaic))}) {
        if (!problem.empty()) {
            std::cerr << problem << "\n";
            return 1;
        }
    }
    std::cout << "kept mosaic of 7500 cells over " << files.size() << " pictures in " << workspace
              << "\n";
    return 0;
}

int Floor(const std::string& library, int tileWidth) {
    const std::vector<std::string> files = LibraryFiles(library);
    // This is a one-cell grid of the export's tile size, with integer height. For example, width
    // 200 gives 200 x 150.
    const CellGrid grid{4.0f / 3.0f, tileWidth, tileWidth * 3 / 4, 1,
                        1,           tileWidth, tileWidth * 3 / 4};
    const auto start = std::chrono::steady_clock::now();
    // parallel_for_ splits the file indices into ranges across OpenCV's worker threads. Each
    // picture is prepared exactly once, and its result is discarded.
    cv::parallel_for_(cv::Range(0, static_cast<int>(files.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            PrepareTile(files[static_cast<size_t>(i)], grid);
        }
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "floor: " << files.size() << " pictures at " << tileWidth << " px in " << seconds
              << " s\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly three arguments select a mode. std::stoi throws on a tile width that is not a
    // number.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 3 && arguments[0] == "layout") {
        return Layout(arguments[1], arguments[2]);
    }
    if (arguments.size() == 3 && arguments[0] == "floor") {
        return Floor(arguments[1], std::stoi(arguments[2]));
    }
    std::cerr
        << "usage: tesselux_export_bench layout LIBRARY WORKSPACE | floor LIBRARY TILE-WIDTH\n";
    return 2;
}
