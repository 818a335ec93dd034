#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <opencv2/core.hpp>

#include "media/recording/Codecs.h"

namespace tesselux {

// An AVI file with one video stream written frame by frame. Every failure
// comes back as a readable reason (empty: it worked); after a failed frame
// the file is still closed properly, so the frames before it stay readable.
class AviWriter {
public:
    AviWriter();
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Creates `path` (an existing file is replaced) for frames of `size`,
    // declaring `framesPerSecond` as the file's rate.
    std::string Open(const std::string& path, const CodecEntry& codec, cv::Size size,
                     double framesPerSecond);
    // One 24-bit BGR frame of the opened size.
    std::string Write(const cv::Mat& frame);
    // Flushes the encoder and finishes the file; harmless when not open.
    std::string Close();

    bool IsOpen() const;
    std::int64_t FramesWritten() const { return frames_; }

private:
    struct Impl;
    std::string Flush();
    std::unique_ptr<Impl> impl_;
    std::int64_t frames_ = 0;
};

}  // namespace tesselux
