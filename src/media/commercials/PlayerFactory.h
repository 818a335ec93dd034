#pragma once

#include <functional>
#include <memory>

namespace tesselux {

class Clock;
class VideoPlayer;

// Makes a player for one clip; empty when this build has no video player.
using VideoPlayerFactory = std::function<std::unique_ptr<VideoPlayer>()>;

// The program's own video player on the given clock, for the console and
// the simulation alike.
VideoPlayerFactory DefaultVideoPlayerFactory(const Clock& clock);

}  // namespace tesselux
