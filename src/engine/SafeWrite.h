#pragma once

#include <string>
#include <string_view>

#include <opencv2/core.hpp>

namespace tesselux {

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
