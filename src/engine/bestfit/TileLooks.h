#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/library/RegionAnalysis.h"
#include "engine/placement/EngineReporter.h"

namespace tesselux {

struct LibraryRecords;

// The 3 x 3 region means of library pictures as the mosaic shows them:
// cropped to the tile shape first, then averaged over each region. (The
// library analysis squeezes a picture square before it crops, so it leaves
// out a band that the tile shows; likeness measured on the tile needs the
// tile's own look.) Kept in memory for the run per file, size, time stamp and
// shape, so only the first Best fit build of a library decodes it. Safe to
// share between threads.
class TileLookMemo {
public:
    // Pictures 1..LibraryCount (entry 0 unused), decoded on `threads`
    // threads where the memo has no entry; a picture that cannot be read
    // keeps the library analysis' colours.
    std::vector<RegionColours> Looks(const LibraryRecords& library, float shapeRatio, int threads,
                                     EngineReporter& reporter);
    // Keeps the look of `path` measured elsewhere (the library analysis
    // measures every picture it decodes, so Best fit seldom decodes again).
    void Keep(const std::string& path, float shapeRatio, const RegionColours& colours);
    void Clear();
    // The one memo of the program run.
    static TileLookMemo& Shared();

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        float shapeRatio = 0.0f;
        RegionColours colours;
    };
    bool Find(const std::string& path, std::uintmax_t size, std::filesystem::file_time_type time,
              float shapeRatio, RegionColours& colours) const;

    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

// The look of one picture file, cropped to `shapeRatio`; false when it cannot
// be read.
bool MeasureTileLook(const std::string& path, float shapeRatio, RegionColours& colours);
// The look of a decoded picture (24-bit), cropped to `shapeRatio`; false for
// a picture too small for nine regions.
bool LookOf(const cv::Mat& picture, float shapeRatio, RegionColours& colours);

}  // namespace tesselux
