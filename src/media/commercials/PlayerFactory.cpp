#include "media/commercials/PlayerFactory.h"

#include "media/video/VideoPlayer.h"

namespace tesselux {

VideoPlayerFactory DefaultVideoPlayerFactory(const Clock& /*clock*/) {
    // MERGE: the decoder's player goes here, the one place both the console
    // and the simulation take it from:
    //   return [&clock] { return MakeFfmpegVideoPlayer(clock); };
    // Until then clips are skipped as unplayable, with a log line.
    return {};
}

}  // namespace tesselux
