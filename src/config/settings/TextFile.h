#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tesselux {

// A file that could not be written; what() names the file and the system's
// reason, ready for the error box.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the lines as UTF-8 text, each ended by CR LF, replacing any file of
// that name. The text goes to a temporary file beside the target first and is
// renamed over it, so a failure never leaves a half-written file behind.
// Throws FileWriteError.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace tesselux
