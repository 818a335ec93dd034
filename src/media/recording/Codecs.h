#pragma once

#include <string>
#include <vector>

namespace tesselux {

// One entry of the codec list: the encoder behind it, the four-character code
// the AVI file carries and what the operator reads.
struct CodecEntry {
    std::string encoder;      // the encoder's own name; "rawvideo" for uncompressed
    std::string fourcc;       // empty for uncompressed frames
    std::string description;  // shown in the list
};

inline constexpr char kUncompressedName[] = "Uncompressed";

// The video encoders that an AVI file can carry and that really open on this
// machine, in the library's order, followed by "Uncompressed" (raw BGR
// frames). Probing opens each encoder once, so it is asked once at start-up.
std::vector<CodecEntry> ListCodecs();

// The position the list starts at when the settings name none: Motion JPEG,
// which every player reads; else the first entry.
int DefaultCodecPosition(const std::vector<CodecEntry>& codecs);

}  // namespace tesselux
