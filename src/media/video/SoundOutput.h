#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tesselux {

// The sound of a playing clip between the decoder, which fills it ahead,
// and the sound device, which drains it in real time: 16-bit interleaved
// samples, bounded, safe between the two threads.
class SoundBuffer {
public:
    SoundBuffer(int rate, int channels, int capacityMs = 2000)
        : rate_(rate),
          channels_(channels),
          capacity_(static_cast<std::size_t>(rate) * static_cast<std::size_t>(channels) *
                    static_cast<std::size_t>(capacityMs) / 1000) {}

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }

    // Adds `frames` frames; when the device has fallen behind, the oldest
    // sound makes room, so the decoder never waits for it.
    void Push(const std::int16_t* samples, int frames);
    // Fills `frames` frames, with silence where nothing was decoded yet.
    // Answers how many frames of sound it gave.
    int Pull(std::int16_t* samples, int frames);
    void Clear();
    std::size_t QueuedFrames() const;

private:
    const int rate_;
    const int channels_;
    const std::size_t capacity_;  // in samples
    mutable std::mutex mutex_;
    std::deque<std::int16_t> samples_;
};

// A sound device playing from a SoundBuffer.
class SoundOutput {
public:
    struct Format {
        int rate = 0;
        int channels = 0;
    };
    virtual ~SoundOutput() = default;
    // The format the device takes; false with a reason when there is no
    // device. Answers at once.
    virtual bool Prepare(Format& format, std::string& error) = 0;
    // Starts draining `buffer`, which has the prepared format.
    virtual void Start(std::shared_ptr<SoundBuffer> buffer) = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
};

}  // namespace tesselux
