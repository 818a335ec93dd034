#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/library/LibraryRecords.h"
#include "engine/library/RegionAnalysis.h"
#include "engine/placement/EngineReporter.h"

namespace tesselux {

// What the library analysis reads from the console.
struct LibrarySettings {
    std::string LibraryFolder;
    std::string CacheFile;  // "library.dat"; empty: no cache
    int CellSize = 48;      // CellSpin: the library is measured at this square size
    float ShapeRatio = 0.75f;
    int Threads = 0;  // measuring threads; 0 = one per core
};

// The interface text that names what the "Library loaded" line counts.
inline constexpr int kPicturesTextKey = 337;

// The measurement of one library picture: read at the largest JPEG
// reduction that still covers the square, scaled (linear) to
// cellSize x cellSize, cropped to the tile shape, measured 3 x 3.
struct PictureMeasurement {
    RegionMeasurement measured;
    std::string problem;  // why the picture was skipped; empty when measured
};
PictureMeasurement MeasureLibraryPicture(const std::string& path, int cellSize, float shapeRatio);

// Measurements kept in memory across analyses of one run, so a library that
// only gained a few booth photos is not decoded again. An entry counts only
// while the file keeps its size and time stamp and the cell size and shape
// are the same. A picture that cannot be decoded is kept with cell size 0
// and shape 0: it stays bad for the run. Safe to share between the
// measuring threads.
class MeasurementMemo {
public:
    bool Find(const std::string& path, int cellSize, float shapeRatio,
              PictureMeasurement& found) const;
    void Keep(const std::string& path, int cellSize, float shapeRatio,
              const PictureMeasurement& measurement);
    void Clear();

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        int cellSize = 0;
        float shapeRatio = 0.0f;
        PictureMeasurement measurement;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

// Lists the "*.jpg" files of the library folder (the extension in any letter
// case, no subfolders) in name order, as LibraryFiles 1..LibraryCount; an
// entry that cannot be examined is left out with a log line. Only
// the first 5000 fit the data model; the log names how many were left out.
// With `dropBadFiles` each file is checked (without decoding) and files that
// are not whole JPEG pictures of at least 4 x 4 pixels are left out with a
// log line, as are files the memo knows as undecodable; `turned`, when
// given, receives the files whose EXIF orientation is not 1. No picture
// found: the warning box, and false.
bool ListLibrary(LibraryRecords& library, const std::string& folder, bool dropBadFiles,
                 EngineReporter& reporter, const TextLookup& text,
                 const MeasurementMemo* memo = nullptr, std::vector<std::string>* turned = nullptr);

// Lists and measures the library on every core (the results do not depend on
// the number of threads), leaves out the pictures that cannot be measured
// with a log line each, sorts by brightness, builds LevelToRank, writes the
// cache and sets LibraryReady. False when no picture is left.
bool MeasureLibrary(LibraryRecords& library, const LibrarySettings& settings,
                    EngineReporter& reporter, const TextLookup& text,
                    MeasurementMemo* memo = nullptr);

// The first step of every build: reads the cache when it exists, else
// measures the library. A cache read before any listing in this run (a tool
// started afresh) lists the library first and measures again the pictures
// turned by an EXIF orientation (a cache of an earlier program measured
// them on their side), rewriting the cache when that changed anything; a
// cache that cannot be used is reported and the library measured again.
// False only when no picture is found.
bool AnalyseLibrary(LibraryRecords& library, const LibrarySettings& settings,
                    EngineReporter& reporter, const TextLookup& text,
                    MeasurementMemo* memo = nullptr);

}  // namespace tesselux
