// What the benches that analyse a real library share: its settings with a
// cache that starts empty, the texts the analysis logs with, the source
// picture, and the figures' clock and peak memory.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/bestfit/TileLookFile.h"
#include "engine/library/Library.h"
#include "engine/placement/CellGrid.h"
#include "engine/render/SourcePicture.h"
#include "engine/render/WorkingBitmaps.h"

namespace tesselux::bench {

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline std::string LibraryText(int key) {
    return key == kPicturesTextKey ? "pictures" : key == 164 ? "Library loaded" : "";
}

// The cache and the tile looks beside it.
inline void RemoveCache(const LibrarySettings& settings) {
    std::filesystem::remove(settings.CacheFile);
    std::filesystem::remove(TileLookFileFor(settings.CacheFile));
}

// `folder` measured at `cell` pixels for tiles of `shape` (the shape bar),
// cached as `cacheName` in the temporary folder, which holds no cache yet:
// the first analysis is cold.
inline LibrarySettings ColdLibrary(const std::string& folder, const std::string& cacheName,
                                   int cell, int shape) {
    LibrarySettings settings;
    settings.LibraryFolder = folder;
    settings.CacheFile = (std::filesystem::temp_directory_path() / cacheName).string();
    settings.CellSize = cell;
    settings.ShapeRatio = ShapeRatioOf(shape);
    RemoveCache(settings);
    return settings;
}

// The source picture in fresh working bitmaps; false, with a line, when it
// cannot be read.
inline bool LoadSource(const std::string& path, WorkingBitmaps& bitmaps) {
    bitmaps.Create();
    bool alpha = false;
    if (!LoadSourcePicture(path, false, bitmaps.SourceBitmap, bitmaps.SourceMask, alpha)) {
        std::cerr << "no source\n";
        return false;
    }
    return true;
}

inline void PrintPeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.0f MB\n", usage.ru_maxrss / 1024.0);
}

}  // namespace tesselux::bench
