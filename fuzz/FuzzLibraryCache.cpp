// The library cache reader on arbitrary text: the first byte picks the
// picture count the cache is read for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/library/LibraryCache.h"
#include "engine/library/LibraryRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    tesselux::LibraryRecords library;
    library.Resize(data[0] % 8);
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    tesselux::ParseLibraryCache(content, library);
    return 0;
}
