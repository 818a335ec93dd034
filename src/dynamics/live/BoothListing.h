#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tesselux {

// One picture file found in the booth folder, with what tells whether it is
// still being written.
struct BoothFile {
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed{};
};

// Every picture file under `boothFolder` (extensions of `extensions` in any
// letter case, subfolders included, hidden and linked folders not followed),
// with its size and time of change. Subfolders that are one of `skipped`
// (the copy or library folder placed inside the booth folder) are left out,
// so the program's own copies never come back as new photos. Files of a
// folder come before those of its subfolders, each in name order; a file
// that vanishes while it is looked at is left out.
//
// Every entry costs a few calls to the file system, so on a slow share this
// takes as long as the share answers: it runs as background work.
std::vector<BoothFile> ListBoothFolder(const std::string& boothFolder,
                                       const std::string& extensions,
                                       const std::vector<std::string>& skipped);

}  // namespace tesselux
