/*
 * A bounded queue of interleaved samples between a decoder thread that pushes and a device thread
 * that pulls, with every method holding the one mutex. Push drops the oldest whole frames beyond
 * capacity, and Pull always fills the requested length, padding with silence.
 */
#include "media/video/SoundOutput.h"

#include <algorithm>

namespace tesselux {

void SoundBuffer::Push(const std::int16_t* samples, int frames) {
    const std::size_t count =
        static_cast<std::size_t>(std::max(frames, 0)) * static_cast<std::size_t>(channels_);
    const std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), samples, samples + count);
    if (samples_.size() > capacity_) {
        // Whole frames only, so the channels stay in their places.
        std::size_t excess = samples_.size() - capacity_;
        // This rounds up to whole frames; for example, stereo with an excess of 3 samples drops 4,
        // which is two frames.
        excess +=
            (static_cast<std::size_t>(channels_) - excess % static_cast<std::size_t>(channels_)) %
            static_cast<std::size_t>(channels_);
        // The min keeps the rounded-up count within what is stored.
        samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(
                                                                std::min(excess, samples_.size())));
    }
}

int SoundBuffer::Pull(std::int16_t* samples, int frames) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::max(frames, 0)) * static_cast<std::size_t>(channels_);
    const std::lock_guard lock(mutex_);
    const std::size_t given = std::min(wanted, samples_.size());
    std::copy_n(samples_.begin(), given, samples);
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(given));
    // For example, asking for 200 stereo samples with 150 queued copies 150, zeroes 50 and returns
    // 75 frames.
    std::fill(samples + given, samples + wanted, std::int16_t{0});
    return static_cast<int>(given / static_cast<std::size_t>(channels_));
}

void SoundBuffer::Clear() {
    const std::lock_guard lock(mutex_);
    samples_.clear();
}

std::size_t SoundBuffer::QueuedFrames() const {
    const std::lock_guard lock(mutex_);
    return samples_.size() / static_cast<std::size_t>(channels_);
}

}  // namespace tesselux
