#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/Clock.h"
#include "media/video/SoundOutput.h"
#include "media/video/VideoPlayer.h"

namespace tesselux {

struct VideoPlayerOptions {
    // Makes the sound device for a clip played with sound; when empty every
    // clip plays silently.
    std::function<std::unique_ptr<SoundOutput>()> makeSoundOutput;
    // Told, once per player, that a clip with sound plays silently because
    // there is no sound device, with the device's reason.
    std::function<void(const std::string& reason)> soundUnavailable;
    // Told on the decoding worker after each frame it has queued, with the
    // frame's time; tests wait on it instead of on the wall clock.
    std::function<void(std::int64_t timeMs)> frameQueued;
};

// Clips read by FFmpeg's libraries, decoded on a worker thread a few frames
// ahead; the position runs on `clock`. Sound goes to the default device of
// Qt Multimedia.
std::unique_ptr<VideoPlayer> MakeFfmpegVideoPlayer(const Clock& clock);
std::unique_ptr<VideoPlayer> MakeFfmpegVideoPlayer(const Clock& clock, VideoPlayerOptions options);

// The default sound device through Qt Multimedia; on the interface thread.
std::unique_ptr<SoundOutput> MakeQtSoundOutput();

}  // namespace tesselux
