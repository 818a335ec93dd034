#pragma once

#include <string>
#include <string_view>

#include <opencv2/core.hpp>

namespace tesselux {

// Every temporary file of the program's checked writes is a hidden file
// beside its target whose name starts with this prefix (never a picture
// name), so a start after a kill recognises and removes what was left.
inline constexpr std::string_view kTemporaryPrefix = ".tesselux-temp-";

// The temporary file for a checked write of `path`: the same folder,
// kTemporaryPrefix + the file name + `suffix`.
std::string TemporaryPathFor(const std::string& path, std::string_view suffix = ".part");

// Whether a file name is one of the program's temporary files.
bool IsOwnTemporary(std::string_view fileName);

// Removes the program's temporary files directly in `folder` (not in its
// subfolders); answers how many it removed. A missing folder has none.
int RemoveOwnTemporaries(const std::string& folder);

// Writes `bytes` to a temporary file beside `path`, checks that all of them
// arrived, and renames it over the target. A failure (a full disk, no
// permission) keeps the old file and answers why; empty when written.
std::string WriteFileSafely(const std::string& path, std::string_view bytes);

// Encodes the picture by the extension of `path` (.jpg/.jpeg at
// `jpegQuality`, .png, .bmp), makes sure the encoded picture decodes to the
// same size, and writes it with WriteFileSafely. Empty when written, else
// why not.
std::string WritePictureSafely(const std::string& path, const cv::Mat& picture,
                               int jpegQuality = 95);

}  // namespace tesselux
