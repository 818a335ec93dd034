/*
 * These tests drive the commercial interlude: choosing the next ticked medium, running timed
 * transitions, and the live cycle handing the display to a still or a clip and taking it back.
 * Time passes only when a test advances the virtual timers. RecordingInterludeDisplay stands in
 * for the screen and keeps the last frame and whether it is visible. LateWork holds background
 * jobs until Answer, so a test decides when each frame comes back. The fixture fills the media
 * folder, builds the mosaic and only then creates and attaches Commercials, so Media must run
 * before any interlude helper.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <opencv2/imgcodecs.hpp>

#include "config/folders/SourceSelection.h"
#include "media/commercials/Commercials.h"
#include "media/commercials/InterludeDisplay.h"
#include "support/FakeVideoPlayer.h"
#include "support/LiveCycleFixture.h"

namespace tesselux {
namespace {

using Phase = DynamicsController::Phase;

// The cases fix how NextInBox(index, count, ticks) behaves. The search starts after index and
// wraps, so from 2 in {T,F,T,F} it passes 3 and lands on 0. With nothing ticked it returns count -
// 1, which is 3 for four entries. A lone ticked entry returns itself, and -1 starts before the
// first entry, so {F,T} gives 1.
TEST(NextInBoxTest, FindsTheNextTickedEntryCyclically) {
    struct Case {
        int index;
        std::vector<bool> ticks;
        int expected;
    };
    const Case cases[] = {
        {0, {true, false, true, false}, 2},
        {2, {true, false, true, false}, 0},  // past the end: back to the start
        {3, {false, true, false, false}, 1},
        {1, {false, false, false, false}, 3},  // nothing ticked: the last entry
        {3, {false, false, false, false}, 3},
        {0, {true}, 0},  // one entry repeats
        {-1, {false, true}, 1},
    };
    for (const Case& c : cases) {
        // The message names the start index, so a failing case can be told apart from the others.
        EXPECT_EQ(NextInBox(c.index, static_cast<int>(c.ticks.size()), c.ticks), c.expected)
            << "from " << c.index;
    }
}

// The interlude view as the tests see it.
class RecordingInterludeDisplay final : public InterludeDisplay {
public:
    // The size matches the 64 x 48 pictures the transition test blends.
    cv::Size FrameSize() const override { return {64, 48}; }
    // Each frame is kept, marks the view visible and is counted; tests read last and visible to
    // see what the screen holds.
    void ShowFrame(const cv::Mat& frame) override {
        last = frame;
        visible = true;
        ++frames;
    }
    // Hiding releases the kept frame, so a hidden screen has an empty last.
    void Hide() override {
        visible = false;
        last.release();
    }
    cv::Mat last;
    bool visible = false;
    int frames = 0;
};

// A worker that answers only when told, as a busy machine would.
class LateWork final : public BackgroundWork {
public:
    // Nothing runs here; the pair waits in arrival order until Answer.
    void Run(std::function<void()> work, std::function<void()> done) override {
        jobs_.emplace_back(std::move(work), std::move(done));
    }
    // The queue is taken out before any job runs, so work queued by a done callback waits for the
    // next Answer instead of running in this loop.
    void Answer() {
        auto jobs = std::move(jobs_);
        // A moved-from vector is only valid, not surely empty; clearing it makes sure the new
        // queue starts empty.
        jobs_.clear();
        for (auto& [work, done] : jobs) {
            work();
            // done may be empty; only a set one is called, and only after its work.
            if (done) {
                done();
            }
        }
    }

private:
    std::vector<std::pair<std::function<void()>, std::function<void()>>> jobs_;
};

// A 1000 ms transition whose frames come back only every third frame time must still end exactly
// 1000 ms after it starts. Frames that arrive late are left out, and the target picture is shown
// last.
TEST(TransitionRunnerTest, LateFramesAreLeftOutAndTheDurationHolds) {
    VirtualClock clock(1000);
    VirtualTimers timers(clock);
    LateWork work;
    RecordingInterludeDisplay screen;
    TransitionRunner runner(timers, clock, work, screen);
    const cv::Mat from(48, 64, CV_8UC3, cv::Scalar::all(0));
    const cv::Mat to(48, 64, CV_8UC3, cv::Scalar::all(255));
    TimeStampMs ended = 0;
    // ended stays 0 while the run goes on, which also keeps the loop below going. The clock starts
    // at 1000, so ended - 1000 is the run's length.
    runner.Run({from, to, 1, 1000, 0, {}}, [&] { ended = clock.NowMs(); });
    // Each frame takes three frame times to come back.
    for (int tick = 1; tick <= 60 && ended == 0; ++tick) {
        // The 60-tick cap bounds the loop if the run never ends.
        timers.Advance(TransitionRunner::kFrameMs);
        // Answering only on every third tick makes each frame arrive three frame times late.
        if (tick % 3 == 0) {
            work.Answer();
        }
    }
    // The end follows the clock, not the number of frames delivered.
    EXPECT_EQ(ended - 1000, 1000);
    EXPECT_GT(runner.FramesSkipped(), 0);
    // A NORM_INF of 0 means every pixel equals the all-white target.
    EXPECT_EQ(cv::norm(screen.last, to, cv::NORM_INF), 0);
    // Nothing of the finished run shows up later.
    const int shown = runner.FramesShown();
    // Jobs still queued from the finished run are answered, and time moves on; neither may add a
    // shown frame.
    work.Answer();
    timers.Advance(100);
    EXPECT_EQ(runner.FramesShown(), shown);
}

// The live cycle over two source pictures with the interlude due after 30 s,
// 1 s phases, and a commercials folder each test fills.
class CommercialsTest : public testing::LiveCycleFixture {
protected:
    RecordingInterludeDisplay screen;
    // The log is shared with every FakeVideoPlayer the factory makes, so a test reads what all the
    // players recorded, such as withSound.
    std::shared_ptr<testing::FakePlayerLog> played = std::make_shared<testing::FakePlayerLog>();
    // This stays null until Media creates it after the media folder is filled.
    std::unique_ptr<Commercials> commercials;

    CommercialsTest() {
        for (const char* folder : {"sources", "media"}) {
            std::filesystem::create_directories(root / folder);
        }
        ControlValues& values = console.values();
        values.SetText("SourceFolder", root / "sources");
        values.SetText("VideoFolder", root / "media");
        values.SetNumber("AmountSpin", 16);
        values.SetNumber("CellSpin", 24);
        values.SetNumber("FrameBox", 20);
        // Each phase bar is set to the same value of 2.
        for (const char* bar : {"BlendBar", "ShowBar", "BoothBar", "FlyBar", "SleepBar"}) {
            values.SetNumber(bar, 2);
        }
        values.SetNumber("ComBar", 60);
        values.SetNumber("FlyBox", 0);
        values.SetFlag("SWMute", false);
        for (int i = 0; i < 12; ++i) {
            // Twelve pictures in distinct colours, with blue and green shifting by 20 per picture,
            // give the mosaic something to build from.
            const cv::Mat picture(64, 48, CV_8UC3, cv::Scalar(i * 20, 255 - i * 20, 90));
            cv::imwrite(root / ("library/pic" + std::to_string(i) + ".jpg"), picture);
        }
        // The two source pictures differ in colour and orientation, 64 x 48 against 48 x 64.
        cv::imwrite(root / "sources/a.png", cv::Mat(48, 64, CV_8UC3, cv::Scalar(200, 40, 40)));
        cv::imwrite(root / "sources/b.png", cv::Mat(64, 48, CV_8UC3, cv::Scalar(40, 200, 40)));
    }

    // Media named by how they are made: "still" a real picture, "clip N"
    // a clip of N ms, "novideo" a file without a video stream, anything
    // else a file that is no medium at all.
    void Media(const std::vector<std::pair<std::string, std::string>>& media) {
        for (const auto& [name, content] : media) {
            if (content == "still") {
                // Written as a JPEG whatever the name says.
                const std::string path = root / ("media/" + name);
                // imwrite picks its format by extension, so the picture is written as .jpg and
                // then renamed. For example, "4-still.JPG" and "only.bmp" both hold JPEG bytes.
                cv::imwrite(path + ".jpg", cv::Mat(30, 40, CV_8UC3, cv::Scalar(10, 220, 220)));
                std::filesystem::rename(path + ".jpg", path);
            } else {
                // Other contents become plain text. "clip 3000" is written as "CLIP 3000", with
                // its prefix replaced and the rest kept, while "NOVIDEO" or "not a picture" is
                // written as given.
                std::ofstream(root / ("media/" + name))
                    << (content.starts_with("clip") ? "CLIP" + content.substr(4) : content);
            }
        }
        // Once the files exist, the bitmaps, source lists and first picture are set up and the
        // mosaic is initiated as if by the init button.
        console.bitmaps().Create();
        console.sourceLists().SourcesInit();
        // Both indexes go back to 0, so each test starts at the first source and the first medium
        // in list order.
        console.selection().currentSource = 0;
        console.selection().commercialIndex = 0;
        console.pictureLoader().LoadPicture();
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
        // For each clip the factory returns a new FakeVideoPlayer on the virtual clock, all
        // writing into played.
        commercials = std::make_unique<Commercials>(
            console, controller, display, screen, work,
            [this] { return std::make_unique<testing::FakeVideoPlayer>(clock, played); });
        commercials->Attach();
    }
    // As TheTransitionBoxesGiveTheEffectNumbers shows, entry 0 means no transition, 1 draws a
    // random effect, and n of 2 or more gives effect n - 1.
    void Transitions(int pictIn, int pictOut, int videoIn, int videoOut) {
        const std::pair<const char*, int> boxes[] = {{"PictTransInBox", pictIn},
                                                     {"PictTransOutBox", pictOut},
                                                     {"VideoTransInBox", videoIn},
                                                     {"VideoTransOutBox", videoOut}};
        for (const auto& [box, entry] : boxes) {
            console.values().SetNumber(box, entry);
        }
    }
    // Runs until an interlude starts; returns its start time.
    TimeStampMs RunIntoTheInterlude() {
        // Placements start only if dynamics are not running, so a second call in one test carries
        // on the running cycle.
        if (!console.dynamics().DynamicsRunning) {
            controller.StartPlacements();
        }
        const int before = commercials->counts().interludes;
        // The loop takes 10 ms steps and at most 10 000 of them, which is 100 s of virtual time.
        // It stops as soon as the interlude count rises.
        for (int step = 0; step < 10'000 && commercials->counts().interludes == before; ++step) {
            timers.Advance(10);
        }
        EXPECT_GT(commercials->counts().interludes, before);
        return clock.NowMs();
    }
    // Runs until the interlude hands back; returns how long it ran.
    std::int64_t RunToTheHandBack(TimeStampMs start) {
        // The same bound applies; the loop ends once Running is false. When nothing could play,
        // the result is 0.
        for (int step = 0; step < 10'000 && commercials->Running(); ++step) {
            timers.Advance(10);
        }
        EXPECT_FALSE(commercials->Running());
        return clock.NowMs() - start;
    }
    bool Logged(const std::string& text) {
        // A line matches if it contains text anywhere, not only if it equals it.
        for (const auto& line : console.log().Lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The cycle took the display back: the interlude interval and a phase run.
    void ExpectTheCycleGoesOn() {
        EXPECT_FALSE(console.dynamics().InterludeDue);
        EXPECT_TRUE(timers.IsEnabled("ComTimer"));
        EXPECT_TRUE(timers.IsEnabled("NewTimer"));
        EXPECT_NE(controller.CurrentPhase(), Phase::Idle);
        EXPECT_FALSE(screen.visible);
    }
};

TEST_F(CommercialsTest, TheTransitionBoxesGiveTheEffectNumbers) {
    Media({{"a.jpg", "still"}});
    // Boxes 0, 2, 241 and 139 give effects 0, 1, 240 and 138.
    Transitions(0, 2, 241, 139);
    EXPECT_EQ(commercials->Effect(Commercials::PictIn), 0);
    EXPECT_EQ(commercials->Effect(Commercials::PictOut), 1);
    EXPECT_EQ(commercials->Effect(Commercials::VideoIn), 240);
    EXPECT_EQ(commercials->Effect(Commercials::VideoOut), 138);
    // "Random transition" draws an effect of the list, anew each time.
    Transitions(1, 1, 1, 1);
    // Fifty draws must yield more than 10 distinct effects, so the draw is repeated on each call
    // rather than fixed once.
    std::set<int> drawn;
    for (int i = 0; i < 50; ++i) {
        commercials->SetTransitionType();
        const int effect = commercials->Effect(Commercials::PictIn);
        EXPECT_GE(effect, 1);
        EXPECT_LE(effect, 240);
        drawn.insert(effect);
    }
    EXPECT_GT(drawn.size(), 10U);
    // The fade edits are tenths of a second.
    console.values().SetNumber("PictFadeIn", 45);
    // 45 tenths gives 4500 ms.
    EXPECT_EQ(commercials->FadeMs(Commercials::PictIn), 4500);
}

TEST_F(CommercialsTest, WithNoTransitionAStillHandsBackAsSoonAsItsTimeIsOver) {
    Media({{"a.jpg", "still"}});
    Transitions(0, 0, 0, 0);
    console.values().SetNumber("PictBar", 2);  // 1 s
    const TimeStampMs start = RunIntoTheInterlude();
    EXPECT_TRUE(screen.visible);
    EXPECT_EQ(view.Status(2), " Fill picture mode");
    // The 200 ms allows for the 10 ms timer steps on either side of the still's 1 s.
    EXPECT_LE(RunToTheHandBack(start), 1000 + 200);
    ExpectTheCycleGoesOn();
    EXPECT_TRUE(Logged("Image: a.jpg"));
    EXPECT_EQ(commercials->counts().stills, 1);
}

TEST_F(CommercialsTest, AStillShorterThanItsFadeInEndsAtTheFirstTick) {
    Media({{"a.jpg", "still"}});
    // Pictures fade in and out while video transitions are off. Both fades last 40 tenths, or 4 s,
    // and PictBar 0 gives the still no display time of its own.
    Transitions(2, 2, 0, 0);
    console.values().SetNumber("PictFadeIn", 40);
    console.values().SetNumber("PictFadeOut", 40);
    console.values().SetNumber("PictBar", 0);
    const TimeStampMs start = RunIntoTheInterlude();
    timers.Advance(200);
    // 200 ms into the interlude the picture timer is already off, although the 4 s fade in could
    // not have finished.
    EXPECT_FALSE(timers.IsEnabled("PictTimer"));
    // The fade out runs its full time from there, on the clock.
    const std::int64_t took = RunToTheHandBack(start);
    EXPECT_GE(took, 200 + 4000);
    // The slack is at most two frame times beyond the 4000 ms fade out.
    EXPECT_LE(took, 200 + 4000 + 2 * TransitionRunner::kFrameMs);
    ExpectTheCycleGoesOn();
    // More than 100 transition frames were shown across the two fades.
    EXPECT_GT(commercials->transitions().FramesShown(), 100);
}

TEST_F(CommercialsTest, MediaThatCannotBePlayedAreSkippedAndTheCycleGoesOn) {
    // In list order: unreadable, vanished, no video stream, then a still
    // with a capital extension and a clip by a name the list offers.
    Media({{"1-broken.jpg", "not a picture"},
           {"2-gone.jpg", "still"},
           {"3-novideo.avi", "NOVIDEO"},
           {"4-still.JPG", "still"},
           {"5-clip.wmv", "clip 1000"}});
    // Removing the file after the lists were built leaves a listed name with no file behind it.
    std::filesystem::remove(root / "media/2-gone.jpg");
    Transitions(2, 2, 2, 2);
    const TimeStampMs start = RunIntoTheInterlude();
    RunToTheHandBack(start);
    ExpectTheCycleGoesOn();
    // One interlude skips the three unplayable media in turn until the still plays. Index 4 then
    // points at the clip for the next turn.
    EXPECT_EQ(commercials->counts().skipped, 3);
    EXPECT_EQ(commercials->counts().stills, 1);
    for (const char* name : {"1-broken.jpg", "2-gone.jpg", "3-novideo.avi"}) {
        EXPECT_TRUE(Logged("Interlude medium skipped: " + std::string(name))) << name;
    }
    EXPECT_TRUE(Logged("Image: 4-still.JPG"));
    EXPECT_EQ(console.selection().commercialIndex, 4);

    // The next interlude plays the ".wmv" as a clip.
    RunToTheHandBack(RunIntoTheInterlude());
    EXPECT_EQ(commercials->counts().videos, 1);
}

TEST_F(CommercialsTest, WhenNoMediumPlaysTheCycleGoesOnAtOnce) {
    Media({{"broken.jpg", "not a picture"}, {"novideo.avi", "NOVIDEO"}});
    const TimeStampMs start = RunIntoTheInterlude();
    // Both media fail, so the hand-back takes no virtual time at all.
    EXPECT_EQ(RunToTheHandBack(start), 0);
    ExpectTheCycleGoesOn();
    EXPECT_EQ(commercials->counts().skipped, 2);
    EXPECT_TRUE(Logged("No interlude medium could be played"));
}

TEST_F(CommercialsTest, AClipPlaysToItsEndThenHandsBackAndAdvances) {
    Media({{"a.avi", "clip 3000"}, {"b.mpg", "clip 2000"}, {"c.jpg", "still"}});
    // Unticking b makes the turn after a go to c, at index 2.
    console.selection().commercialTicks[1] = false;
    Transitions(2, 2, 2, 2);
    // 10 tenths gives a 1 s video fade each way, which yields the 1000 + 3000 + 1000 bounds below.
    for (const char* fade : {"VidFadeIn", "VidFadeOut"}) {
        console.values().SetNumber(fade, 10);
    }
    const TimeStampMs start = RunIntoTheInterlude();
    // Halfway through the 3 s clip, the status reads video mode.
    timers.Advance(1500);
    EXPECT_EQ(view.Status(2), " Video mode");
    EXPECT_TRUE(Logged("Commercials: a.avi"));
    // Muting now counts from the next clip, not this one.
    console.values().SetFlag("SWMute", true);
    const std::int64_t took = RunToTheHandBack(start);
    EXPECT_GE(took, 1000 + 3000 + 1000);
    EXPECT_LE(took, 1000 + 3000 + 1000 + 300);
    ExpectTheCycleGoesOn();
    EXPECT_EQ(view.Status(2), " Dynamic mode");
    EXPECT_EQ(console.selection().commercialIndex, 2);  // b is not ticked

    // Going back to index 0 plays a.avi again. withSound holds one entry per clip: the first with
    // sound, the second muted.
    console.selection().commercialIndex = 0;
    RunToTheHandBack(RunIntoTheInterlude());
    EXPECT_EQ(played->withSound, (std::vector<bool>{true, false}));
}

TEST_F(CommercialsTest, AOneEntryListShowsTheSameMediumEachTime) {
    Media({{"only.bmp", "still"}});
    Transitions(0, 0, 0, 0);
    console.values().SetNumber("PictBar", 1);
    for (int interlude = 0; interlude < 2; ++interlude) {
        RunToTheHandBack(RunIntoTheInterlude());
        // A single entry means the turn wraps back to index 0 each time.
        EXPECT_EQ(console.selection().commercialIndex, 0);
    }
    EXPECT_EQ(commercials->counts().stills, 2);
}

TEST_F(CommercialsTest, TheTurnReachesTickedMediaPastTheNumberOfTicks) {
    Media({{"a.jpg", "still"}, {"b.jpg", "still"}, {"c.jpg", "still"}, {"d.jpg", "still"}});
    Transitions(0, 0, 0, 0);
    console.values().SetNumber("PictBar", 1);
    // Ticked as a stored check-state string leaves them: the first and the last.
    ApplyCommercialsString("1001", console.selection());
    // The string leaves two ticks, while the list still has four entries.
    ASSERT_EQ(console.selection().commercialCount, 2);
    RunToTheHandBack(RunIntoTheInterlude());
    // From index 0 the turn skips b and c and reaches d at 3, so the search runs over all entries
    // rather than stopping at the tick count. The next turn wraps to 0.
    EXPECT_EQ(console.selection().commercialIndex, 3);
    RunToTheHandBack(RunIntoTheInterlude());
    EXPECT_EQ(console.selection().commercialIndex, 0);
}

TEST_F(CommercialsTest, EachInterludeBuildsTheNextSourcesMosaic) {
    Media({{"a.jpg", "still"}});
    Transitions(0, 0, 0, 0);
    const int before = console.selection().currentSource;
    RunToTheHandBack(RunIntoTheInterlude());
    // One interlude moves to another source and logs a new mosaic.
    EXPECT_NE(console.selection().currentSource, before);
    EXPECT_TRUE(Logged("New mosaic created"));
}

TEST_F(CommercialsTest, AResetEndsTheInterludeWithoutHandingBack) {
    // The 60 s clip is still playing when the reset comes at 6 s.
    Media({{"a.avi", "clip 60000"}});
    RunIntoTheInterlude();
    timers.Advance(6000);
    controller.ResetViewer();
    EXPECT_FALSE(commercials->Running());
    EXPECT_FALSE(screen.visible);
    // Even 70 s later the controller stays Idle: nothing handed back or restarted the cycle.
    timers.Advance(70'000);
    EXPECT_EQ(controller.CurrentPhase(), Phase::Idle);
}

}  // namespace
}  // namespace tesselux
