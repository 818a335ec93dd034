#pragma once

#include <string>

namespace tesselux {

struct LibraryRecords;

// The analysis cache "library.dat": plain text, CR LF line ends, every field
// a decimal integer right-aligned in five characters. Three blocks and no
// header: LibraryCount lines of key and order by rank, 256 lines of
// LevelToRank, 9 x LibraryCount lines of red, green and blue by picture,
// region column and region row. The reader takes the picture count from the
// records' current LibraryCount.

// Writes the whole file in one piece; false when it cannot be written.
bool SaveLibraryCache(const std::string& path, const LibraryRecords& library);

struct CacheLoad {
    enum class Outcome { Missing, Loaded, Invalid };
    Outcome outcome = Outcome::Missing;
    std::string problem;  // why an existing file was not used
};

// Reads the cache into `library`. A file that does not match the current
// picture count, is short, holds a field that is not a number or a value out
// of its range is Invalid and leaves the records untouched.
CacheLoad LoadLibraryCache(const std::string& path, LibraryRecords& library);

}  // namespace tesselux
