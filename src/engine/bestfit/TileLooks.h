#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/library/RegionAnalysis.h"
#include "engine/placement/EngineReporter.h"

namespace tesselux {

struct LibraryRecords;

// The look of one picture file, cropped to `shapeRatio`; false when it cannot
// be read.
bool MeasureTileLook(const std::string& path, float shapeRatio, RegionColours& colours);
// The look of a decoded picture (24-bit), cropped to `shapeRatio`; false for
// a picture too small for nine regions.
bool LookOf(const cv::Mat& picture, float shapeRatio, RegionColours& colours);

// How a look is measured when no kept one fits: MeasureTileLook, or a
// stand-in that counts.
using LookMeasure =
    std::function<bool(const std::string& path, float shapeRatio, RegionColours& colours)>;

// The 3 x 3 region means of library pictures as the mosaic shows them:
// cropped to the tile shape first, then averaged over each region. (The
// library analysis squeezes a picture square before it crops, so it leaves
// out a band that the tile shows; likeness measured on the tile needs the
// tile's own look.) Kept per file, size, time stamp and shape: in memory for
// the run and, once a file is named, in that file between runs, so a warm
// library cache needs no decode. Safe to share between threads.
class TileLookMemo {
public:
    explicit TileLookMemo(LookMeasure measure = MeasureTileLook);

    // Pictures 1..LibraryCount (entry 0 unused), decoded on `threads`
    // threads where neither the memo nor its file has a look that fits; a
    // picture that cannot be read keeps the library analysis' colours. The
    // file is read at the first call after it was named (one that cannot be
    // used is logged and measured over) and written again when it lacked any
    // of the looks answered.
    std::vector<RegionColours> Looks(const LibraryRecords& library, float shapeRatio, int threads,
                                     EngineReporter& reporter);
    // Keeps the look of `path` measured elsewhere (the library analysis
    // measures every picture it decodes, so Best fit seldom decodes again).
    void Keep(const std::string& path, float shapeRatio, const RegionColours& colours);
    // Keeps the looks in `file` between runs (TileLookFileFor the library
    // cache); empty: in memory only.
    void KeepIn(const std::string& file);
    // Writes the looks held for the library's pictures at `shapeRatio` to
    // the file named by KeepIn; empty when written (or no file is named),
    // else why not.
    std::string Save(const LibraryRecords& library, float shapeRatio);
    void Clear();
    // The one memo of the program run.
    static TileLookMemo& Shared();

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        float shapeRatio = 0.0f;
        RegionColours colours;
        bool inFile = false;  // the file holds this very look
    };
    // The look of `path` when it is current; `inFile` tells whether the
    // file holds it.
    bool Find(const std::string& path, std::uintmax_t size, std::filesystem::file_time_type time,
              float shapeRatio, RegionColours& colours, bool& inFile) const;
    void ReadFileOnce(EngineReporter& reporter);

    const LookMeasure measure_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::string file_;
    bool fileRead_ = false;
};

}  // namespace tesselux
