#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tesselux {

// What a guest may learn about a photo they sent: whether it still waits,
// was declined, or has landed, and then where. The upload service asks this
// port; the live cycle answers it.
struct PhotoStatus {
    enum class State { Waiting, Declined, Placed };
    State state = State::Waiting;
    std::string label;                     // the tile's label once placed, e.g. "C-12"
    std::vector<unsigned char> cropJpeg;   // the mosaic around the tile, tile outlined
};

class PhotoStatusSource {
public:
    virtual ~PhotoStatusSource() = default;
    // boothFileName is the file's name in the booth folder, without a path.
    // Empty when the photo is unknown.
    virtual std::optional<PhotoStatus> StatusOf(const std::string& boothFileName) const = 0;
};

}  // namespace tesselux
