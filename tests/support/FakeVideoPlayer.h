#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "common/Clock.h"
#include "media/video/VideoPlayer.h"

namespace tesselux::testing {

// What the fake players of a test were asked, shared by all of them.
struct FakePlayerLog {
    std::vector<std::string> opened;
    std::vector<bool> withSound;  // one per Play
};

// A clip player on the virtual clock that reads a "clip" written as text:
// "CLIP <milliseconds>" plays that long at 25 frames per second;
// "NOVIDEO" is a file with no video stream; anything else cannot be read.
class FakeVideoPlayer final : public VideoPlayer {
public:
    FakeVideoPlayer(const Clock& clock, std::shared_ptr<FakePlayerLog> log)
        : clock_(clock), log_(std::move(log)) {}

    bool Open(const std::string& path, ClipInfo& info, std::string& error) override {
        std::ifstream file(path);
        std::string word;
        file >> word;
        if (word == "NOVIDEO") {
            error = "no video stream";
            return false;
        }
        if (word != "CLIP" || !(file >> durationMs_)) {
            error = "not a clip";
            return false;
        }
        open_ = true;
        log_->opened.push_back(path);
        info = ClipInfo{cv::Size(32, 24), 25, durationMs_, true};
        return true;
    }
    bool IsOpen() const override { return open_; }
    void Close() override { open_ = playing_ = false; }
    cv::Mat FrameAt(int index) override {
        return open_ ? cv::Mat(24, 32, CV_8UC3, cv::Scalar(index * 10 % 255, 90, 200)) : cv::Mat();
    }
    void Play(bool withSound) override {
        log_->withSound.push_back(withSound);
        playing_ = true;
        start_ = clock_.NowMs();
    }
    void Pause() override { playing_ = false; }
    void Stop() override { playing_ = false; }
    bool IsPlaying() const override { return playing_; }
    std::int64_t PositionMs() const override {
        return playing_ ? std::min(durationMs_, ElapsedMs(start_, clock_.NowMs())) : 0;
    }
    bool TakeFrame(cv::Mat& frame) override {
        if (!playing_) {
            return false;
        }
        const std::int64_t elapsed = ElapsedMs(start_, clock_.NowMs());
        if (elapsed >= durationMs_) {
            playing_ = false;
            if (finished) {
                finished();
            }
            return false;
        }
        const int index = static_cast<int>(elapsed / 40);
        if (index == lastIndex_) {
            return false;
        }
        lastIndex_ = index;
        frame = FrameAt(index);
        return true;
    }

private:
    const Clock& clock_;
    std::shared_ptr<FakePlayerLog> log_;
    bool open_ = false;
    bool playing_ = false;
    std::int64_t durationMs_ = 0;
    TimeStampMs start_ = 0;
    int lastIndex_ = -1;
};

}  // namespace tesselux::testing
