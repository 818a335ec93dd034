// The JPEG header check on arbitrary bytes: it must answer for every file,
// and what it passes must hold a frame of at least 4 x 4 pixels.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/JpegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tesselux::JpegProbe probe = tesselux::ProbeJpeg(std::span(data, size));
    if (probe.problem.empty() && (probe.width < 4 || probe.height < 4)) {
        __builtin_trap();
    }
    return 0;
}
