#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/library/RegionAnalysis.h"

namespace tesselux {

// The tile looks kept between runs, in a file of their own beside the
// library cache: the cache's reader refuses any line past its three blocks,
// so the looks cannot travel inside it. Each look names its picture file
// with the size and time stamp the picture had when it was measured, so a
// picture changed since (edited, turned, replaced) is measured again while
// the others are still used.
//
// Plain text, LF line ends:
//   Tesselux tile looks 1
//   shape <the tile shape's float, as its 32 bits in decimal>
//   <size> <time stamp ticks> <27 colours: red, green, blue of each region
//       by column, then row> <path to the end of the line>
//   ...
//   end <number of looks>
// The last line tells a whole file from a cut one.

struct StoredLook {
    std::string path;
    std::uintmax_t size = 0;
    std::int64_t time = 0;  // the file's time stamp, in file_time_type ticks
    RegionColours colours;
};

struct TileLookFile {
    float shapeRatio = 0.0f;
    std::vector<StoredLook> looks;
};

// The file beside the library cache `cacheFile`.
std::string TileLookFileFor(const std::string& cacheFile);

// Writes the file safely (a temporary file renamed over it). Empty when
// written, else why not; an existing file that is not a tile look file is
// refused and kept. Looks whose path holds a line break are left out.
std::string WriteTileLooks(const std::string& path, const TileLookFile& file);

struct TileLookRead {
    enum class Outcome { Missing, Loaded, Invalid };
    Outcome outcome = Outcome::Missing;
    std::string problem;  // why an existing file was not used
    TileLookFile file;
};

// Reads the file; anything but a whole, well-formed file is Invalid.
TileLookRead ReadTileLooks(const std::string& path);
TileLookRead ParseTileLooks(const std::string& text);

}  // namespace tesselux
