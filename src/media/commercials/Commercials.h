#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <opencv2/core.hpp>

#include "media/commercials/PlayerFactory.h"
#include "media/commercials/TransitionRunner.h"

namespace tesselux {

class BackgroundWork;
class Console;
class DynamicsController;
class InterludeDisplay;
class MosaicDisplay;
class VideoPlayer;

// The interludes between photos: a still shown for a set time or a clip
// played to its end, faded in from the mosaic and back out to it with
// picture transitions. Each interlude also builds the mosaic of the next
// checked source picture, on the build worker, and hands the display back
// to the cycle when both are over.
class Commercials {
public:
    // Timers the interlude defines (the still's time, the clip's position
    // and frames).
    static constexpr const char* kPictTimer = "PictTimer";
    static constexpr const char* kPosTimer = "PosTimer";
    static constexpr const char* kFrameTimer = "ComFrameTimer";
    // A fade with no stored time.
    static constexpr int kDefaultFadeMs = 4000;

    Commercials(Console& console, DynamicsController& controller, MosaicDisplay& mosaic,
                InterludeDisplay& display, BackgroundWork& work, VideoPlayerFactory players);
    ~Commercials();
    Commercials(const Commercials&) = delete;
    Commercials& operator=(const Commercials&) = delete;

    // Plugs the interlude into the controller's hooks.
    void Attach();

    // The four effect numbers from the four transition boxes: 0 none,
    // "Random transition" a new effect 1..240 each time, entry k effect k - 1.
    void SetTransitionType();
    // Starts one interlude with the medium at `CommercialIndex`; false when
    // none can start.
    bool ShowCommercial();
    // Ends a running interlude at once, without handing back (a reset).
    void Stop();
    bool Running() const { return stage_ != Stage::Idle; }

    enum Slot { PictIn, PictOut, VideoIn, VideoOut };
    // The effect numbers of the last SetTransitionType.
    int Effect(Slot slot) const { return effects_[slot]; }
    // A fade's duration: its spin edit in tenths of a second.
    int FadeMs(Slot slot) const;

    struct Counts {
        int interludes = 0;
        int stills = 0;
        int videos = 0;
        int skipped = 0;
    };
    const Counts& counts() const { return counts_; }
    const TransitionRunner& transitions() const { return runner_; }

private:
    enum class Stage {
        Idle,
        Preparing,
        StillIn,
        StillShown,
        StillOut,
        VideoIn,
        VideoPlaying,
        VideoOut,
        HandingBack,  // nothing more to show; waits for the rebuild
    };
    struct Prepared;

    void PrepareMedium();
    void MediumPrepared(Prepared& prepared);
    void SkipMedium(const std::string& reason);
    void ShowCommercialPicture(Prepared& prepared);
    void PictTimerTimer();
    void ComViewerTransitionStop();
    void PrepareCommercialVideo(Prepared& prepared);
    void ComViewerTransitionStop_2();
    void ShowCommercialVideo();
    void FrameTimerTimer();
    void PosTimerTimer();
    void ComViewerDShowEvent();
    void StopVideoTransition();
    // The last transition back to the (new) mosaic, from what is shown now,
    // once the rebuild is over.
    void FadeBackToMosaic(int effect, int durationMs, void (Commercials::*end)());
    void RebuildEnded();
    void HandBack();
    void AdvanceCommercial();
    void CloseClip();
    std::string FileName() const;
    cv::Vec3b Background() const;

    Console& console_;
    DynamicsController& controller_;
    MosaicDisplay& mosaic_;
    InterludeDisplay& display_;
    BackgroundWork& work_;
    VideoPlayerFactory players_;
    TransitionRunner runner_;
    std::array<int, 4> effects_{};
    Stage stage_ = Stage::Idle;
    // Counts interludes, so answers for one that was stopped are dropped.
    std::uint64_t run_ = 0;
    bool rebuilding_ = false;
    int attemptsLeft_ = 0;
    std::string commercialFile_;
    std::unique_ptr<VideoPlayer> player_;
    std::int64_t clipDurationMs_ = 0;
    cv::Mat lastVideoFrame_;
    Counts counts_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tesselux
