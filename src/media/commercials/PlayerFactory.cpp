#include "media/commercials/PlayerFactory.h"

#include "media/video/FfmpegVideoPlayer.h"
#include "media/video/VideoPlayer.h"

namespace tesselux {

VideoPlayerFactory DefaultVideoPlayerFactory(const Clock& clock) {
    // The one place both the console and the simulation take their player from.
    return [&clock] { return MakeFfmpegVideoPlayer(clock); };
}

}  // namespace tesselux
