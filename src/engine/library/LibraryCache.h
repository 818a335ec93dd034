#pragma once

#include <cstddef>
#include <string>

namespace tesselux {

struct LibraryRecords;

// The analysis cache "library.dat": plain text, CR LF line ends, every field
// a decimal integer right-aligned in five characters. Three blocks and no
// header: LibraryCount lines of key and order by rank, 256 lines of
// LevelToRank, 9 x LibraryCount lines of red, green and blue by picture,
// region column and region row. The reader takes the picture count from the
// records' current LibraryCount.

// No real cache reaches this size (5000 pictures take under 1 MB); a larger
// file is not read.
constexpr std::size_t kMaxLibraryCacheSize = 4 * 1024 * 1024;

// Whether `path` may be written as the cache: it does not exist, or it is a
// regular file laid out as a cache (of any library). Anything else (a
// picture, the source, a settings file) is never replaced by the cache.
bool MayHoldLibraryCache(const std::string& path);

// Writes the whole file safely (a temporary file beside it, checked and
// renamed over it). Empty when written, else why not; a file that is not a
// cache is refused and kept.
std::string SaveLibraryCache(const std::string& path, const LibraryRecords& library);

struct CacheLoad {
    enum class Outcome { Missing, Loaded, Invalid };
    Outcome outcome = Outcome::Missing;
    std::string problem;  // why an existing file was not used
};

// Reads the cache into `library`. A file that does not match the current
// picture count, is short, holds a field that is not a number, a value out
// of its range or an order that is not a permutation of the pictures, or is
// larger than any cache, is Invalid and leaves the records untouched.
CacheLoad LoadLibraryCache(const std::string& path, LibraryRecords& library);
// The same for the text of a cache file.
CacheLoad ParseLibraryCache(const std::string& content, LibraryRecords& library);

}  // namespace tesselux
