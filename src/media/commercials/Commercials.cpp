/*
 * Runs one interlude at a time as a stage machine. ShowCommercial starts building the next
 * source's mosaic and calls PrepareMedium, whose worker decodes a still or opens a clip.
 * MediumPrepared then fades a still in and holds it on PictTimer, or fades in a clip's frame and
 * plays the clip with PosTimer and ComFrameTimer until it ends. Both paths end in
 * FadeBackToMosaic, which waits while rebuilding_ is set and is resumed by RebuildEnded, and then
 * hand the display back through InterludeFinished. A medium that fails is skipped and the next one
 * tried, with one try per list entry, and every delayed answer carries run_ and a weak alive_
 * token so answers for a stopped interlude or a destroyed object are dropped.
 */
#include "media/commercials/Commercials.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicDisplay.h"
#include "dynamics/live/DynamicsController.h"
#include "media/commercials/InterludeDisplay.h"
#include "media/commercials/MediumKind.h"
#include "media/transitions/Transition.h"
#include "media/video/VideoPlayer.h"

namespace tesselux {

namespace {

// The four box names in Slot order (PictIn, PictOut, VideoIn, VideoOut), so SetTransitionType
// stores each box's effect at its slot's index; the constructor's listener matches changed value
// names against these too.
constexpr const char* kTransitionBoxes[] = {"PictTransInBox", "PictTransOutBox", "VideoTransInBox",
                                            "VideoTransOutBox"};
// The fade spin edits in the same Slot order, indexed by FadeMs with the slot.
constexpr const char* kFadeEdits[] = {"PictFadeIn", "PictFadeOut", "VidFadeIn", "VidFadeOut"};

// Interface texts.
constexpr int kCommercialsText = 79;
constexpr int kFillPictureModeText = 123;
constexpr int kImageText = 124;
constexpr int kVideoModeText = 125;
constexpr int kDynamicModeText = 133;
constexpr int kSkippedText = 341;
constexpr int kNothingPlayableText = 342;
constexpr int kNoPlayerText = 343;

}  // namespace

// What the worker made ready for one medium: its first picture at the
// display's size, the mosaic it fades from, and for a clip the open player.
struct Commercials::Prepared {
    // Missing until the worker has looked at the file, so a result left unfilled reads as no
    // medium.
    MediumKind kind = MediumKind::Missing;
    cv::Mat picture;
    cv::Mat mosaic;
    std::unique_ptr<VideoPlayer> player;
    // Stays 0 for a still and for a clip whose player reports no duration; PosTimerTimer then
    // shows a zero gauge.
    std::int64_t durationMs = 0;
    // Empty on success; MediumPrepared skips the medium when it holds text or when no picture was
    // made.
    std::string error;
};

Commercials::Commercials(Console& console, DynamicsController& controller, MosaicDisplay& mosaic,
                         InterludeDisplay& display, BackgroundWork& work,
                         VideoPlayerFactory players)
    : console_(console),
      controller_(controller),
      mosaic_(mosaic),
      display_(display),
      work_(work),
      players_(std::move(players)),
      runner_(console.ports().timers, console.ports().clock, work, display) {
    Timers& timers = console_.ports().timers;
    timers.Define(kPictTimer, 200, [this] { PictTimerTimer(); });
    timers.Define(kPosTimer, 250, [this] { PosTimerTimer(); });
    timers.Define(kFrameTimer, TransitionRunner::kFrameMs, [this] { FrameTimerTimer(); });
    // A change to any of the four transition boxes re-reads all four effects; other value names
    // are ignored.
    console_.values().AddListener([this](const std::string& name) {
        for (const char* box : kTransitionBoxes) {
            if (name == box) {
                SetTransitionType();
            }
        }
    });
    // Read once here so Effect has values before the first interlude.
    SetTransitionType();
}

Commercials::~Commercials() {
    Timers& timers = console_.ports().timers;
    // Stopped so none of their callbacks reach a destroyed object; alive_ goes with the members,
    // which expires the weak tokens held by pending answers.
    for (const char* timer : {kPictTimer, kPosTimer, kFrameTimer}) {
        timers.Stop(timer);
    }
    CloseClip();
}

void Commercials::Attach() {
    // The hooks hold this, so the controller reaches ShowCommercial and Stop only through them
    // after Attach.
    controller_.showCommercial = [this] { return ShowCommercial(); };
    controller_.stopInterlude = [this] { Stop(); };
}

void Commercials::SetTransitionType() {
    // Example: a box at 0 gives no effect, at 1 Random(kEffectCount) plus one, at 5 effect 4; an
    // entry below 0 or above kEffectCount + 1 also gives 0.
    for (int slot = 0; slot < 4; ++slot) {
        const int entry = console_.values().Integer(kTransitionBoxes[slot]);
        int effect = 0;
        if (entry == 1) {
            effect = Random(transitions::kEffectCount) + 1;
        } else if (entry >= 2 && entry <= transitions::kEffectCount + 1) {
            effect = entry - 1;
        }
        effects_[static_cast<std::size_t>(slot)] = effect;
    }
}

int Commercials::FadeMs(Slot slot) const {
    // Tenths of a second to milliseconds: 25 gives 2500; a negative or non-finite value falls back
    // to kDefaultFadeMs.
    const double tenths = console_.values().Number(kFadeEdits[slot]);
    if (!std::isfinite(tenths) || tenths < 0) {
        return kDefaultFadeMs;
    }
    return Round(tenths * 100.0);
}

std::string Commercials::FileName() const {
    return std::filesystem::path(commercialFile_).filename().string();
}

cv::Vec3b Commercials::Background() const {
    // One byte per channel; the byte at bits 16 to 23 goes first, so 0x102030 gives {0x10, 0x20,
    // 0x30}.
    const std::uint32_t colour = console_.values().Colour("BackCol");
    return {static_cast<std::uint8_t>((colour >> 16) & 0xFF),
            static_cast<std::uint8_t>((colour >> 8) & 0xFF),
            static_cast<std::uint8_t>(colour & 0xFF)};
}

bool Commercials::ShowCommercial() {
    if (stage_ != Stage::Idle) {
        return true;  // one interlude at a time; the running one hands back
    }
    const auto& files = console_.sourceLists().CommercialFiles();
    if (files.empty()) {
        return false;
    }
    // Bumping run_ makes answers still pending from an earlier interlude fail their run check.
    ++run_;
    ++counts_.interludes;
    SetTransitionType();
    Timers& timers = console_.ports().timers;
    for (const char* timer : {"ShowTimer", "ComTimer", "NewTimer", kPosTimer}) {
        timers.Stop(timer);
    }
    console_.ports().view.SetGaugePosition("ComProg", 0);
    // Every medium of the list gets one try before the interlude gives up.
    attemptsLeft_ = static_cast<int>(files.size());
    stage_ = Stage::Preparing;
    // The next source's mosaic is built meanwhile, so the interlude fades
    // back into it; the view keeps the old one until then.
    rebuilding_ = true;
    // The rebuild's answer counts only for this run and only while the object lives; RebuildEnded
    // then clears rebuilding_ and resumes a waiting stage.
    const std::uint64_t run = run_;
    bool started = false;
    try {
        started =
            controller_.BuildNextSource([this, run, alive = std::weak_ptr<int>(alive_)](bool) {
                if (!alive.expired() && run == run_) {
                    RebuildEnded();
                }
            });
    } catch (const std::exception& error) {
        console_.log().LogEvent(std::string("Warning: no new mosaic: ") + error.what());
    }
    // When the build did not start or threw, nothing will call RebuildEnded, so the fade back must
    // not wait for it.
    if (!started) {
        rebuilding_ = false;
    }
    PrepareMedium();
    return true;
}

void Commercials::Stop() {
    if (stage_ == Stage::Idle) {
        return;
    }
    // Drops every pending medium, rebuild, fade back and clip-end answer of this interlude, since
    // each compares its run with run_.
    ++run_;
    runner_.Cancel();
    Timers& timers = console_.ports().timers;
    for (const char* timer : {kPictTimer, kPosTimer, kFrameTimer}) {
        timers.Stop(timer);
    }
    CloseClip();
    display_.Hide();
    // Idle without InterludeFinished: the controller is not told the interlude ended.
    stage_ = Stage::Idle;
    rebuilding_ = false;
    ConsoleView& view = console_.ports().view;
    view.SetVisible("ComProg", true);
    view.SetVisible("ScreenProg", false);
    view.SetGaugePosition("PictProg", 0);
    view.SetGaugePosition("ScreenProg", 0);
}

void Commercials::PrepareMedium() {
    const auto& files = console_.sourceLists().CommercialFiles();
    const int index = console_.selection().commercialIndex;
    // A negative or too large index counts as a failed try; clearing commercialFile_ makes
    // SkipMedium log "?" as the name.
    if (index < 0 || index >= static_cast<int>(files.size())) {
        commercialFile_.clear();
        SkipMedium("no such entry");
        return;
    }
    commercialFile_ = files[static_cast<std::size_t>(index)];
    stage_ = Stage::Preparing;
    // Decoding, opening and fitting run on a worker; the view shows the
    // mosaic meanwhile.
    auto prepared = std::make_shared<Prepared>();
    // The snapshot, size, colour and path are taken on the calling side and handed to the worker
    // by value; the worker lambda holds no this.
    const cv::Mat mosaic = mosaic_.Snapshot();
    const cv::Size size = display_.FrameSize();
    const cv::Vec3b background = Background();
    const std::string path = commercialFile_;
    const std::uint64_t run = run_;
    work_.RunNamed(
        "interlude medium",
        [prepared, mosaic, size, background, path, players = players_] {
            Prepared& p = *prepared;
            p.kind = KindOfMedium(path);
            if (p.kind == MediumKind::Missing) {
                p.error = "the file is gone";
                return;
            }
            if (p.kind == MediumKind::Still) {
                const cv::Mat still = cv::imread(path, cv::IMREAD_COLOR);
                if (still.empty()) {
                    p.error = "the picture cannot be read";
                    return;
                }
                p.picture = transitions::FitToFrame(still, size, background);
            } else {
                if (!players) {
                    p.error = "no video player";
                    return;
                }
                p.player = players();
                VideoPlayer::ClipInfo info;
                // Set to 0 so a player that fills in no duration leaves 0 in Prepared.
                info.durationMs = 0;
                if (!p.player || !p.player->Open(path, info, p.error)) {
                    // A player that fails to open is dropped on the worker, so MediumPrepared
                    // finds no player to close.
                    p.player.reset();
                    if (p.error.empty()) {
                        p.error = "the clip cannot be opened";
                    }
                    return;
                }
                // The second frame: a clip's first is often black.
                cv::Mat first = p.player->FrameAt(1);
                if (first.empty()) {
                    first = p.player->FrameAt(0);
                }
                p.picture = transitions::FitToFrame(first, size, background);
                p.durationMs = info.durationMs;
            }
            p.mosaic = transitions::FitToFrame(mosaic, size, background);
        },
        [this, prepared, run, alive = std::weak_ptr<int>(alive_)] {
            // Dropped when the object is gone, the interlude was stopped or restarted, or the
            // stage has moved on from Preparing.
            if (alive.expired() || run != run_ || stage_ != Stage::Preparing) {
                return;
            }
            MediumPrepared(*prepared);
        });
}

void Commercials::MediumPrepared(Prepared& prepared) {
    // A medium that yields no picture is skipped like one that failed, with any open player closed
    // first.
    if (!prepared.error.empty() || prepared.picture.empty()) {
        if (prepared.player) {
            prepared.player->Close();
        }
        SkipMedium(prepared.error.empty() ? "nothing to show" : prepared.error);
        return;
    }
    if (prepared.kind == MediumKind::Still) {
        ShowCommercialPicture(prepared);
    } else {
        PrepareCommercialVideo(prepared);
    }
}

void Commercials::SkipMedium(const std::string& reason) {
    ++counts_.skipped;
    const std::string name = commercialFile_.empty() ? "?" : FileName();
    // Matched against the worker's exact message, so that wording must stay the same in both
    // places.
    if (reason == "no video player") {
        console_.log().LogEvent(console_.texts().Text(kNoPlayerText) + ": " + name);
    } else {
        console_.log().LogEvent(console_.texts().Text(kSkippedText) + ": " + name + " (" + reason +
                                ")");
    }
    // Moves on to the next ticked medium on every skip, so the next try and the next interlude
    // start past the failed one.
    AdvanceCommercial();
    if (--attemptsLeft_ > 0) {
        PrepareMedium();
        return;
    }
    console_.log().LogEvent(console_.texts().Text(kNothingPlayableText));
    // Out of tries: while the rebuild still runs, RebuildEnded performs the hand back once it
    // ends.
    stage_ = Stage::HandingBack;
    if (!rebuilding_) {
        HandBack();
    }
}

// The still.

void Commercials::ShowCommercialPicture(Prepared& prepared) {
    stage_ = Stage::StillIn;
    ConsoleView& view = console_.ports().view;
    view.SetStatusText(2, console_.texts().Text(kFillPictureModeText));
    view.SetGaugePosition("PictProg", 0);
    // Started with the fade in, so PictTimerTimer's display time includes the fade.
    console_.ports().timers.Start(kPictTimer);
    TransitionRunner::Request request{prepared.mosaic,
                                      prepared.picture,
                                      Effect(PictIn),
                                      FadeMs(PictIn),
                                      static_cast<std::uint32_t>(run_),
                                      Background()};
    // Only a still whose fade in ends undisturbed becomes StillShown; the timer handles the way
    // out from either stage.
    runner_.Run(std::move(request), [this] {
        if (stage_ == Stage::StillIn) {
            stage_ = Stage::StillShown;
        }
    });
}

void Commercials::PictTimerTimer() {
    if (stage_ != Stage::StillIn && stage_ != Stage::StillShown) {
        console_.ports().timers.Stop(kPictTimer);
        return;
    }
    const std::int64_t elapsed =
        ElapsedMs(console_.dynamics().PhaseStart, console_.ports().clock.NowMs());
    // Gauge in tenths of a second: 12345 ms elapsed shows 123.
    console_.ports().view.SetGaugePosition("PictProg", Round(elapsed / 100.0));
    // The display time counts from the start of the interlude, the fade in
    // included; a still shown for less ends at once. It fades back only into
    // the finished new mosaic.
    if (elapsed < console_.values().Integer("PictBar") * 500LL || rebuilding_) {
        return;
    }
    console_.ports().timers.Stop(kPictTimer);
    // Set before the fade back, so later ticks stop the timer instead of starting a second fade.
    stage_ = Stage::StillOut;
    FadeBackToMosaic(Effect(PictOut), FadeMs(PictOut), &Commercials::ComViewerTransitionStop);
}

void Commercials::ComViewerTransitionStop() {
    const std::string name = FileName();
    ++counts_.stills;
    stage_ = Stage::Idle;
    display_.Hide();
    console_.ports().view.SetGaugePosition("PictProg", 0);
    AdvanceCommercial();
    console_.ports().view.SetStatusText(1, " " + name);
    console_.log().LogEvent(console_.texts().Text(kImageText) + ": " + name);
    controller_.InterludeFinished();
}

// The clip.

void Commercials::PrepareCommercialVideo(Prepared& prepared) {
    stage_ = Stage::VideoIn;
    // The interlude now owns the player; CloseClip releases it.
    player_ = std::move(prepared.player);
    clipDurationMs_ = prepared.durationMs;
    // Cleared so the fade back cannot start from a frame of an earlier clip.
    lastVideoFrame_.release();
    console_.ports().view.SetVisible("ComProg", false);
    TransitionRunner::Request request{prepared.mosaic,
                                      prepared.picture,
                                      Effect(VideoIn),
                                      FadeMs(VideoIn),
                                      static_cast<std::uint32_t>(run_),
                                      Background()};
    runner_.Run(std::move(request), [this] { ComViewerTransitionStop_2(); });
}

void Commercials::ComViewerTransitionStop_2() {
    // Stop or a new interlude may have changed the stage by the time the fade in ends; then the
    // clip is not started.
    if (stage_ == Stage::VideoIn) {
        ShowCommercialVideo();
    }
}

void Commercials::ShowCommercialVideo() {
    stage_ = Stage::VideoPlaying;
    ConsoleView& view = console_.ports().view;
    view.SetVisible("ScreenProg", true);
    view.SetGaugePosition("ScreenProg", 0);
    view.SetStatusText(2, console_.texts().Text(kVideoModeText));
    // The end may be told from the decoder's thread: it is taken up on the
    // interface thread.
    const std::uint64_t run = run_;
    // The run and alive checks run on the posted side, so a clip ending after Stop or destruction
    // does nothing.
    player_->finished = [this, run, alive = std::weak_ptr<int>(alive_)] {
        work_.Post([this, run, alive] {
            if (!alive.expired() && run == run_) {
                ComViewerDShowEvent();
            }
        });
    };
    // The mute switch counts from the clip started now.
    player_->Play(!console_.values().Flag("SWMute"));
    view.SetGaugePosition("ComProg", 0);
    Timers& timers = console_.ports().timers;
    timers.Start(kPosTimer);
    timers.Start(kFrameTimer);
    const std::string name = FileName();
    view.SetStatusText(1, " " + name);
    console_.log().LogEvent(console_.texts().Text(kCommercialsText) + ": " + name);
    ++counts_.videos;
}

void Commercials::FrameTimerTimer() {
    if (stage_ != Stage::VideoPlaying || !player_) {
        console_.ports().timers.Stop(kFrameTimer);
        return;
    }
    cv::Mat frame;
    if (player_->TakeFrame(frame) && !frame.empty()) {
        // Kept so the fade back starts from the clip's last shown frame.
        lastVideoFrame_ = frame;
        display_.ShowFrame(frame);
    }
}

void Commercials::PosTimerTimer() {
    if (stage_ != Stage::VideoPlaying || !player_) {
        console_.ports().timers.Stop(kPosTimer);
        return;
    }
    // The clip's duration is the player's; a clip that does not say shows 0.
    const std::int64_t position = player_->PositionMs();
    const std::int64_t duration = clipDurationMs_;
    console_.ports().view.SetGaugePosition(
        "ScreenProg", duration > 0 ? Round(position * 100.0 / static_cast<double>(duration)) : 0);
    // A player that stopped without telling its end still ends the clip.
    if (!player_->IsPlaying()) {
        // This check and the finished hook both lead here; ComViewerDShowEvent acts only in
        // VideoPlaying, so the clip ends once.
        ComViewerDShowEvent();
    }
}

void Commercials::ComViewerDShowEvent() {
    // End reports arriving after the fade back has begun are ignored.
    if (stage_ != Stage::VideoPlaying) {
        return;
    }
    Timers& timers = console_.ports().timers;
    timers.Stop(kPosTimer);
    timers.Stop(kFrameTimer);
    stage_ = Stage::VideoOut;
    FadeBackToMosaic(Effect(VideoOut), FadeMs(VideoOut), &Commercials::StopVideoTransition);
}

void Commercials::StopVideoTransition() {
    CloseClip();
    stage_ = Stage::Idle;
    ConsoleView& view = console_.ports().view;
    view.SetVisible("ComProg", true);
    view.SetVisible("ScreenProg", false);
    display_.Hide();
    view.SetGaugePosition("ScreenProg", 0);
    view.SetStatusText(2, console_.texts().Text(kDynamicModeText));
    // The next interlude starts from the following ticked medium.
    AdvanceCommercial();
    controller_.InterludeFinished();
}

// The way back.

void Commercials::FadeBackToMosaic(int effect, int durationMs, void (Commercials::*end)()) {
    // The stage is already StillOut or VideoOut; RebuildEnded calls again for VideoOut, and
    // PictTimerTimer does not get here for a still while rebuilding_ is set.
    if (rebuilding_) {
        // RebuildEnded comes back here.
        return;
    }
    // A clip fades from its last shown frame; otherwise from what the runner shows now.
    cv::Mat from =
        stage_ == Stage::VideoOut && !lastVideoFrame_.empty() ? lastVideoFrame_ : runner_.Shown();
    // Cancelled after Shown is read; a fade in still running is dropped so only the fade back
    // drives the display.
    runner_.Cancel();
    auto frames = std::make_shared<std::pair<cv::Mat, cv::Mat>>();
    const cv::Mat mosaic = mosaic_.Snapshot();
    const cv::Size size = display_.FrameSize();
    const cv::Vec3b background = Background();
    const std::uint64_t run = run_;
    work_.RunNamed(
        "interlude end",
        [frames, from, mosaic, size, background] {
            // A frame already at the display size and 24-bit is used as it is; any other is
            // fitted.
            frames->first = from.size() == size && from.type() == CV_8UC3
                                ? from
                                : transitions::FitToFrame(from, size, background);
            frames->second = transitions::FitToFrame(mosaic, size, background);
        },
        [this, frames, run, effect, durationMs, end, alive = std::weak_ptr<int>(alive_)] {
            // Unlike the medium answer this does not check the stage; only Stop, a new interlude
            // or destruction drop it.
            if (alive.expired() || run != run_) {
                return;
            }
            TransitionRunner::Request request{frames->first,
                                              frames->second,
                                              effect,
                                              durationMs,
                                              static_cast<std::uint32_t>(run_) * 2654435761U,
                                              Background()};
            // end is ComViewerTransitionStop for a still or StopVideoTransition for a clip, called
            // when the fade is over.
            runner_.Run(std::move(request), [this, end] { (this->*end)(); });
        });
}

void Commercials::RebuildEnded() {
    // Cleared first, so the FadeBackToMosaic below no longer waits.
    rebuilding_ = false;
    switch (stage_) {
        case Stage::VideoOut:
            FadeBackToMosaic(Effect(VideoOut), FadeMs(VideoOut), &Commercials::StopVideoTransition);
            break;
        case Stage::HandingBack:
            HandBack();
            break;
        default:
            break;  // the still's timer notices by itself
    }
}

void Commercials::HandBack() {
    stage_ = Stage::Idle;
    display_.Hide();
    controller_.InterludeFinished();
}

void Commercials::AdvanceCommercial() {
    SourceSelection& selection = console_.selection();
    // An index of -1 stays as it is.
    if (selection.commercialIndex >= 0) {
        // Over the whole list: the ticked entries may lie anywhere in it.
        selection.commercialIndex =
            NextInBox(selection.commercialIndex, static_cast<int>(selection.commercialTicks.size()),
                      selection.commercialTicks);
    }
}

void Commercials::CloseClip() {
    if (player_) {
        // Cleared before Stop so the hook cannot post an end while or after the player closes.
        player_->finished = nullptr;
        player_->Stop();
        player_->Close();
        player_.reset();
    }
    lastVideoFrame_.release();
}

}  // namespace tesselux
