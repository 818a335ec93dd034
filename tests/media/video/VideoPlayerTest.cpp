// The FFmpeg player on tiny clips made with the ffmpeg program at test time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <opencv2/core.hpp>

#include "common/Clock.h"
#include "media/video/FfmpegVideoPlayer.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::TempFolder;

// Frame n of the generated clips is flat grey of brightness 20·n, so a
// taken frame tells its own number.
constexpr const char* kCountingGrey =
    "-f lavfi -i color=c=black:s=64x48:r=10:d=1,format=yuv420p,geq=lum='20*N+10':cb=128:cr=128";

// Runs ffmpeg through the shell, overwriting with -y and quoting the path. -nostdin keeps it off
// the test's input and -v error keeps its console output to real errors. A failed run is only an
// EXPECT, so the path is still returned and a later Open fails on it with its own message.
std::string MakeClip(const TempFolder& folder, const std::string& name, const std::string& args) {
    const std::string path = folder / name;
    const std::string command = "ffmpeg -nostdin -v error -y " + args + " '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// Sound output for the tests. When present it reports 48000 Hz stereo. Otherwise Prepare fails
// with "no sound device", the reason the silent-playback test expects to see passed on once. Start
// hands the player's buffer to the fixture so tests can pull the samples it was given.
class FakeSound final : public SoundOutput {
public:
    explicit FakeSound(bool present, std::shared_ptr<SoundBuffer>* started)
        : present_(present), started_(started) {}
    bool Prepare(Format& format, std::string& error) override {
        if (!present_) {
            error = "no sound device";
            return false;
        }
        // The sound test relies on this rate: 48000 / 4 queued frames is a quarter second.
        format = {48000, 2};
        return true;
    }
    void Start(std::shared_ptr<SoundBuffer> buffer) override { *started_ = std::move(buffer); }
    void Suspend() override {}
    void Resume() override {}
    void Stop() override {}

private:
    bool present_;
    // Points at the fixture's soundBuffer_, so the fixture must outlive every player that made a
    // FakeSound.
    std::shared_ptr<SoundBuffer>* started_;
};

// The two shared clips are made once for the whole suite in a folder created in SetUpTestSuite.
// Deleting that folder in TearDownTestSuite removes them.
class VideoPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        // Ten frames at 10 fps, each flat grey. The fine quantiser keeps each frame's grey near
        // its nominal value, which FrameNumber depends on.
        clip_ =
            MakeClip(*folder_, "counting.avi", std::string(kCountingGrey) + " -c:v mpeg4 -q:v 2");
        // The same counting video with a 1 s 440 Hz sine in AAC. -shortest ends the file with the
        // shorter stream.
        soundClip_ = MakeClip(
            *folder_, "sound.mkv",
            std::string(kCountingGrey) +
                " -f lavfi -i sine=frequency=440:duration=1 -c:v mpeg4 -c:a aac -shortest");
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    // Each player's callbacks write into fixture fields. They count the sound outputs made,
    // collect reasons sound was unavailable, and store the time of the last decoded frame for
    // WaitQueued. soundDevice picks whether the FakeSound can prepare.
    std::unique_ptr<VideoPlayer> Make(bool soundDevice = false) {
        VideoPlayerOptions options;
        options.makeSoundOutput = [this, soundDevice] {
            ++soundOutputsMade_;
            return std::make_unique<FakeSound>(soundDevice, &soundBuffer_);
        };
        options.soundUnavailable = [this](const std::string& reason) {
            soundReasons_.push_back(reason);
        };
        options.frameQueued = [this](std::int64_t timeMs) { lastQueuedMs_ = timeMs; };
        return MakeFfmpegVideoPlayer(clock_, std::move(options));
    }

    // Waits (for the worker, not for the clip's time) until the frame at
    // `timeMs` has been decoded.
    void WaitQueued(std::int64_t timeMs) {
        // Five seconds of real time bound the wait, so a stalled worker fails the ASSERT below
        // instead of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Spins on real time only; the virtual clock does not move while waiting.
        while (lastQueuedMs_.load() < timeMs && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_GE(lastQueuedMs_.load(), timeMs);
    }

    // The number of a frame of the counting clip.
    static int FrameNumber(const cv::Mat& frame) {
        // Grey 20·n + 10 in studio range comes out as about 1.164·(20·n − 6).
        const double grey = cv::mean(frame)[0];
        // Example: frame 5 has luma 110, shown as about 1.164·(110 − 16) ≈ 109.4; 109.4 / 1.164 +
        // 6 = 100, and 100 / 20 = 5.
        return static_cast<int>(std::lround((grey / 1.164 + 6) / 20));
    }

    static TempFolder* folder_;
    static std::string clip_;
    static std::string soundClip_;
    // Playback time moves only when a test calls Advance, so positions and frame choices are
    // exact.
    VirtualClock clock_{1000000};
    // Starts at −1 so WaitQueued(0) really waits for the first frame. Tests set it back before
    // replaying, since the last run's value would satisfy the wait at once.
    std::atomic<std::int64_t> lastQueuedMs_{-1};
    int soundOutputsMade_ = 0;
    std::shared_ptr<SoundBuffer> soundBuffer_;
    std::vector<std::string> soundReasons_;
};

TempFolder* VideoPlayerTest::folder_ = nullptr;
std::string VideoPlayerTest::clip_;
std::string VideoPlayerTest::soundClip_;

// Each container with typical codecs, 0.4 s of grey at 25 fps. The sound flag must match whether
// an audio stream was written (-an drops it). The upper-case name must open too.
TEST_F(VideoPlayerTest, OpensClipsOfEveryCommonContainer) {
    struct Case {
        const char* name;
        const char* codecs;
        bool sound;
    };
    const std::string grey25 =
        "-f lavfi -i color=c=gray:s=64x48:r=25:d=0.4 -f lavfi -i sine=duration=0.4 -shortest ";
    const Case cases[] = {
        {"clip.avi", "-c:v mpeg4 -c:a pcm_s16le", true},
        {"clip.mpg", "-c:v mpeg2video -c:a mp2", true},
        {"clip.wmv", "-c:v wmv2 -c:a wmav2", true},
        {"clip.mp4", "-c:v libx264 -an", false},
        {"clip.mov", "-c:v libx264 -c:a aac", true},
        {"CLIP.MKV", "-c:v libx264 -c:a aac", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeClip(*folder_, c.name, grey25 + c.codecs);
        auto player = Make();
        VideoPlayer::ClipInfo info;
        std::string error;
        ASSERT_TRUE(player->Open(path, info, error)) << error;
        EXPECT_EQ(info.frameSize, cv::Size(64, 48));
        EXPECT_NEAR(info.frameRate, 25, 0.1);
        // Containers add their own lead-in to the declared length.
        EXPECT_NEAR(static_cast<double>(info.durationMs), 400, 100);
        EXPECT_EQ(info.hasAudio, c.sound);
        EXPECT_FALSE(info.isStill);
        const cv::Mat first = player->FrameAt(1);
        ASSERT_EQ(first.size(), cv::Size(64, 48));
        EXPECT_EQ(first.type(), CV_8UC3);
        // Grey 128 in every channel, so the middle (green) channel of the converted BGR frame sits
        // near 128 within codec and range error.
        EXPECT_NEAR(cv::mean(first)[1], 128, 8);
    }
}

TEST_F(VideoPlayerTest, CountsFramesAndReadsStillsAsStills) {
    auto player = Make();
    VideoPlayer::ClipInfo info;
    std::string error;
    ASSERT_TRUE(player->Open(clip_, info, error)) << error;
    EXPECT_NEAR(info.frameRate, 10, 0.01);
    EXPECT_NEAR(static_cast<double>(info.durationMs), 1000, 50);
    // The first, second and last frames. Index 10 is past the ten-frame clip and gives an empty
    // image.
    for (int n : {0, 1, 9}) {
        EXPECT_EQ(FrameNumber(player->FrameAt(n)), n);
    }
    EXPECT_TRUE(player->FrameAt(10).empty());

    // Reopens the same player on a one-frame JPEG without closing it first.
    const std::string still =
        MakeClip(*folder_, "still.jpg", "-f lavfi -i color=c=red:s=64x48 -frames:v 1");
    ASSERT_TRUE(player->Open(still, info, error)) << error;
    EXPECT_TRUE(info.isStill);
}

// At 10 fps each 100 ms of clock brings the next frame. WaitQueued waits only for the decoder.
// TakeFrame hands a frame once its time has come on the clock, and never the same one twice.
TEST_F(VideoPlayerTest, PlaysFramesInOrderOnTheClockAndFinishesOnce) {
    auto player = Make();
    int finished = 0;
    player->finished = [&finished] { ++finished; };
    VideoPlayer::ClipInfo info;
    std::string error;
    ASSERT_TRUE(player->Open(clip_, info, error)) << error;
    player->Play(false);
    cv::Mat frame;
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        WaitQueued(n * 100);
        ASSERT_TRUE(player->TakeFrame(frame));
        EXPECT_EQ(FrameNumber(frame), n);
        EXPECT_EQ(player->PositionMs(), n * 100);
        EXPECT_FALSE(player->TakeFrame(frame)) << "the same frame is not handed out twice";
        // The 5000 ms advanced while paused must not count. After Resume, the next 100 ms brings
        // frame 5 at position 500.
        if (n == 4) {
            // Paused, the clock runs on but the clip does not.
            player->Pause();
            clock_.Advance(5000);
            EXPECT_FALSE(player->TakeFrame(frame));
            EXPECT_EQ(player->PositionMs(), 400);
            player->Resume();
        }
        clock_.Advance(100);
    }
    // After ten frames the position equals the 1000 ms length, yet finished fires only on the next
    // TakeFrame. A later TakeFrame past the end does not fire it again.
    EXPECT_EQ(finished, 0);
    player->TakeFrame(frame);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player->IsPlaying());
    clock_.Advance(1000);
    player->TakeFrame(frame);
    EXPECT_EQ(finished, 1);

    // Played again, it starts from the first frame.
    player->Stop();
    // The last run left 900 here, which would end WaitQueued(0) before the new run decoded
    // anything.
    lastQueuedMs_ = -1;
    player->Play(false);
    WaitQueued(0);
    ASSERT_TRUE(player->TakeFrame(frame));
    EXPECT_EQ(FrameNumber(frame), 0);
}

// After frame 0, the test waits for decoding to reach 500 ms, then jumps to 550. Frames 1–4 are
// late and skipped, and frame 5 (500 ≤ 550 < 600) is handed out. The further 2000 ms passes the
// end, so the clip finishes once and the position clamps to its length.
TEST_F(VideoPlayerTest, AClockThatJumpsAheadDropsTheLateFrames) {
    auto player = Make();
    int finished = 0;
    player->finished = [&finished] { ++finished; };
    VideoPlayer::ClipInfo info;
    std::string error;
    ASSERT_TRUE(player->Open(clip_, info, error)) << error;
    player->Play(false);
    cv::Mat frame;
    WaitQueued(0);
    ASSERT_TRUE(player->TakeFrame(frame));
    WaitQueued(500);
    clock_.Advance(550);
    ASSERT_TRUE(player->TakeFrame(frame));
    EXPECT_EQ(FrameNumber(frame), 5);
    // Past the end: whatever was not shown is dropped and the clip ends.
    clock_.Advance(2000);
    player->TakeFrame(frame);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(player->PositionMs(), info.durationMs);
}

// Stop after 300 ms returns to position 0 paused. Resume from there starts again with frame 0.
TEST_F(VideoPlayerTest, StopGoesBackToTheStartPaused) {
    auto player = Make();
    VideoPlayer::ClipInfo info;
    std::string error;
    ASSERT_TRUE(player->Open(clip_, info, error)) << error;
    player->Play(false);
    clock_.Advance(300);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->PositionMs(), 0);
    lastQueuedMs_ = -1;
    player->Resume();
    EXPECT_TRUE(player->IsPlaying());
    WaitQueued(0);
    cv::Mat frame;
    ASSERT_TRUE(player->TakeFrame(frame));
    EXPECT_EQ(FrameNumber(frame), 0);
}

// Each failure must carry both the expected reason and the file's name. A missing file and a
// folder read as "not there", random bytes and plain text as "not a readable", and a sound-only
// WAV as "no video". The closed player must then ignore Play and hand out no frame.
TEST_F(VideoPlayerTest, FailsWithAReasonOnWhatIsNoClip) {
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"vanished", *folder_ / "gone.avi", "not there"},
        {"corrupt", folder_->Write("broken.avi", std::string(4096, '\x5a')), "not a readable"},
        {"text", folder_->Write("notes.mp4", "just some words\n"), "not a readable"},
        {"sound only", MakeClip(*folder_, "tone.wav", "-f lavfi -i sine=duration=0.5"), "no video"},
        {"folder", folder_->path(), "not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = Make();
        VideoPlayer::ClipInfo info;
        std::string error;
        EXPECT_FALSE(player->Open(c.path, info, error));
        EXPECT_FALSE(player->IsOpen());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(std::filesystem::path(c.path).filename().string()), std::string::npos)
            << error;
        player->Play(true);  // harmless on a closed player
        cv::Mat frame;
        EXPECT_FALSE(player->TakeFrame(frame));
    }
}

// Two runs with sound asked for and no device. Video still plays each time, but the reason is
// reported only once for the player.
TEST_F(VideoPlayerTest, WithoutASoundDevicePlaysSilentlyAndSaysSoOnce) {
    auto player = Make(false);
    VideoPlayer::ClipInfo info;
    std::string error;
    ASSERT_TRUE(player->Open(soundClip_, info, error)) << error;
    ASSERT_TRUE(info.hasAudio);
    for (int run = 0; run < 2; ++run) {
        player->Stop();  // no frame of the last run is told after this
        lastQueuedMs_ = -1;
        player->Play(true);
        WaitQueued(0);
        cv::Mat frame;
        EXPECT_TRUE(player->TakeFrame(frame));
    }
    ASSERT_EQ(soundReasons_.size(), 1u);
    EXPECT_EQ(soundReasons_[0], "no sound device");
}

// Play(false) makes no sound output. Play(true) makes exactly one and starts its buffer.
TEST_F(VideoPlayerTest, SoundGoesToTheDeviceOnlyWhenNotMuted) {
    auto player = Make(true);
    VideoPlayer::ClipInfo info;
    std::string error;
    ASSERT_TRUE(player->Open(soundClip_, info, error)) << error;
    player->Play(false);
    EXPECT_EQ(soundOutputsMade_, 0);

    player->Play(true);
    ASSERT_EQ(soundOutputsMade_, 1);
    ASSERT_TRUE(soundBuffer_);
    WaitQueued(500);
    // Decoding is at least half a second ahead, so more than a quarter second (12000 frames at 48
    // kHz) should be buffered.
    EXPECT_GT(soundBuffer_->QueuedFrames(), 48000u / 4);
    // A 440 Hz tone: the samples swing well away from silence.
    std::vector<std::int16_t> samples(2 * 4800);
    EXPECT_EQ(soundBuffer_->Pull(samples.data(), 4800), 4800);
    EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1000);
    EXPECT_TRUE(soundReasons_.empty());
}

}  // namespace
}  // namespace tesselux
