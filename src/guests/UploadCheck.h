#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/library/JpegFile.h"

namespace tesselux {

// What a guest's file turned out to be. Nothing about it is taken on trust:
// the type comes from the bytes, never from the name or the declared type.
struct UploadVerdict {
    enum class Kind {
        Photo,          // a whole JPEG or PNG picture that decodes
        Empty,          // no bytes at all
        TooLarge,       // more bytes than allowed
        TooManyPixels,  // declares a size no photo has (a decompression bomb)
        NotPhoto,       // another type, or a damaged or truncated picture
    };
    Kind kind = Kind::NotPhoto;
    std::string extension;  // ".jpg" or ".png" for a photo
    std::string reason;     // for the log
};

struct UploadLimits {
    std::uintmax_t maxBytes = 25ull * 1024 * 1024;
    // As many as the largest phone camera takes, far below what a bomb
    // declares; the booth intake allows the same.
    long long maxPixels = kMaxPhotoPixels;
};

// Decides by the header's declared size before anything is decoded, then by
// decoding.
UploadVerdict CheckUpload(std::span<const std::uint8_t> bytes, const UploadLimits& limits);

}  // namespace tesselux
