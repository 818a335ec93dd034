// The JPEG header check on arbitrary bytes: it must answer for every file,
// what it passes must hold a frame of at least 4 x 4 pixels, and the EXIF
// orientation it finds (also when the bytes are taken as an EXIF payload)
// is always one of the eight.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/library/JpegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tesselux::JpegProbe probe = tesselux::ProbeJpeg(std::span(data, size));
    if (probe.problem.empty() && (probe.width < 4 || probe.height < 4)) {
        __builtin_trap();
    }
    if (probe.orientation < 1 || probe.orientation > 8) {
        __builtin_trap();
    }
    const int orientation = tesselux::ExifOrientation(std::span(data, size));
    if (orientation < 1 || orientation > 8) {
        __builtin_trap();
    }
    return 0;
}
