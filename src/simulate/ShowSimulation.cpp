/*
 * Runs a whole show on virtual time and reports what happened. SimulateShow wires the console,
 * controller, intake, interludes, cinema, recording and camera to a virtual clock and in-memory
 * displays, builds the first mosaic, and plans booth drops with BoothSimulator. It then advances
 * the timers in jumps to the next drop, memory sample, progress line or moderation round until the
 * show's hours are used up. Hooks on the intake, on phase ends and on the event log gather counts
 * along the way. After the loop it stops placements, finishes a running cinema run and fills the
 * report from counters and from what it finds on disk, which ReportLines turns into text.
 */
#include "simulate/ShowSimulation.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>

#include "common/BackgroundWork.h"
#include "common/ProcessMemory.h"
#include "common/Random.h"
#include "common/fakes/RecordingConsoleView.h"
#include "common/fakes/ScriptedDialogs.h"
#include "common/fakes/VirtualTimers.h"
#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/Lifecycle.h"
#include "dynamics/console/MosaicDisplay.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/kept/MosaicKeeper.h"
#include "dynamics/live/DynamicsController.h"
#include "dynamics/live/PhotoIntake.h"
#include "dynamics/moderation/PhotoModeration.h"
#include "media/CinemaRecording.h"
#include "media/camera/CameraControl.h"
#include "media/camera/TestCamera.h"
#include "media/cinema/CinemaShow.h"
#include "media/commercials/Commercials.h"
#include "media/commercials/InterludeDisplay.h"
#include "media/recording/Conversion.h"
#include "media/recording/RecordingControl.h"
#include "simulate/BoothSimulator.h"

namespace tesselux {

namespace fs = std::filesystem;

namespace {

// The audience's picture kept in memory: the mosaic's pixels are the core's
// own; the layer is only remembered.
class MemoryDisplay final : public MosaicDisplay {
public:
    void ShowMosaic(const cv::Mat& mosaic) override {
        // cv::Mat assignment shares the pixel buffer, so the mosaic kept here is the core's live
        // buffer; the revision counter lets the recording notice changes.
        mosaic_ = mosaic;
        ++revision_;
    }
    // A partial change only bumps the revision; nothing is copied.
    void MosaicChanged(const cv::Rect&) override { ++revision_; }
    void SetBackground(std::uint32_t) override {}
    void SetPhotoLayer(const PhotoLayer& layer) override { layer_ = layer; }
    // Snapshot hands out an independent copy, unlike ShownPicture and Mosaic, which share the
    // core's pixels.
    cv::Mat Snapshot() const override { return mosaic_.clone(); }
    const cv::Mat& Mosaic() const { return mosaic_; }
    const PhotoLayer& Layer() const { return layer_; }
    std::uint64_t MosaicRevision() const { return revision_; }
    cv::Mat ShownPicture() const override { return mosaic_; }
    // As a full-HD projector would show the mosaic, so the cinema draws its
    // frames at the size they would have at a show.
    cv::Size ShownSize() const override {
        if (mosaic_.empty()) {
            return {};
        }
        // Worked example: a 4000 x 3000 mosaic gives min(0.48, 0.36) = 0.36, so 1440 x 1080;
        // max(1, ...) keeps a very thin mosaic from rounding down to zero.
        const double scale = std::min(1920.0 / mosaic_.cols, 1080.0 / mosaic_.rows);
        return {std::max(1, static_cast<int>(mosaic_.cols * scale)),
                std::max(1, static_cast<int>(mosaic_.rows * scale))};
    }

private:
    cv::Mat mosaic_;
    std::uint64_t revision_ = 0;
    PhotoLayer layer_;
};

// The interlude view in memory: frames are made at a console's view size
// and only counted.
class MemoryInterludeDisplay final : public InterludeDisplay {
public:
    cv::Size FrameSize() const override { return {1280, 720}; }
    // Frames are always made at 1280 x 720, and the last one is held until Hide releases it.
    void ShowFrame(const cv::Mat& frame) override { frame_ = frame; }
    void Hide() override { frame_.release(); }

private:
    cv::Mat frame_;
};

// Counts the log's "New mosaic created" lines.
struct BuildCounter final : public EventLog::Listener {
    void LogCleared() override {}
    void LineAppended(const std::string& line) override {
        // With an empty text nothing is counted; every line still goes on to alsoTold when that is
        // set, whether it matched or not.
        if (!text.empty() && line.find(text) != std::string::npos) {
            ++builds;
        }
        if (alsoTold) {
            alsoTold(line);
        }
    }
    std::string text;
    int builds = 0;
    std::function<void(const std::string&)> alsoTold;
};

// The take-in's hard cases: the booth acts while a copy is being written and
// right after a detection, moments the intake's own hooks tell it of.
void PlanTakeInCases(BoothSimulator& booth, PhotoIntake& intake, BuildCounter& log,
                     const std::vector<std::string>& photos, const ControlValues& values,
                     double hours, RandomGenerator& random) {
    std::error_code error;
    // Copies count as kept only when the flag is on and the copy folder exists as a directory; a
    // failed check counts as false.
    const bool copiesKept =
        values.Flag("SWCopyBooth") && fs::is_directory(values.Text("CopyFolder"), error);
    booth.PlanTakeInCases(photos, values.Text("LibraryFolder"), copiesKept, hours, random);
    // Wraps the intake's writer: the booth hears of the temporary path first, so its rename
    // happens before the copy's bytes are written, and then the previous writer, captured by
    // value, does the write and its result is returned.
    intake.writeFile = [&booth, write = intake.writeFile](const std::string& path,
                                                          std::span<const std::uint8_t> bytes) {
        booth.CopyBeingWritten(path);
        return write(path, bytes);
    };
    // Log lines reach the booth through this counter, which the console's log tells of each
    // appended line.
    log.alsoTold = [&booth](const std::string& line) { booth.Logged(line); };
}

// A fixed start (a Sunday evening in December 2026), so a seed repeats a run.
constexpr TimeStampMs kStart = 1'797'102'000'000;
// Memory is sampled once per virtual minute.
constexpr std::int64_t kSampleMs = 60'000;

// How many of the dropped files can still be found, by content, in the
// given folders (subfolders included).
int FindDropped(const std::vector<std::uint64_t>& dropped,
                const std::vector<std::string>& folders) {
    // Files are tallied per fingerprint across all folders, and each dropped fingerprint then uses
    // up one tallied file, so two drops of the same content need two files. Example: dropped A, A,
    // B with one A and one B on disk gives 2.
    std::map<std::uint64_t, int> found;
    for (const std::string& folder : folders) {
        std::error_code error;
        // A missing or unreadable folder ends its own scan with whatever was found so far.
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code statError;
            if (it->is_regular_file(statError)) {
                ++found[Fingerprint(ReadAll(it->path().string()))];
            }
        }
    }
    int count = 0;
    for (const std::uint64_t content : dropped) {
        auto it = found.find(content);
        if (it != found.end() && it->second > 0) {
            --it->second;
            ++count;
        }
    }
    return count;
}

// Blocks the rejected folder with a file of its name and leaves a file that
// will never decode in the booth folder: the intake must pass it by. False
// when a real "Rejected" folder is already there.
bool BlockRejectedFolder(const std::string& boothFolder, const std::string& rejectedFolder) {
    std::error_code error;
    // The run goes on when nothing is at that path or a non-directory is; the ofstream then
    // creates or truncates a file there.
    if (fs::is_directory(rejectedFolder, error)) {
        return false;
    }
    std::ofstream(rejectedFolder, std::ios::binary) << "a file where the folder would go";
    // This text can never decode as an image, so the file stays unusable for the intake.
    std::ofstream(fs::path(boothFolder) / "waiting.jpg", std::ios::binary) << "not a picture";
    return true;
}

// Places the copy folder inside the booth folder and switches copying on.
void CopyIntoTheBoothFolder(ControlValues& values, const std::string& boothFolder) {
    const std::string copies = (fs::path(boothFolder) / "Copies").string();
    std::error_code error;
    // A failure to create the folder is ignored; the settings are changed either way.
    fs::create_directories(copies, error);
    values.SetText("CopyFolder", copies);
    values.SetFlag("SWCopyBooth", true);
}

// The simulation has no screen for the camera's picture.
class NoCameraView final : public CameraDisplay {
public:
    void ShowFrame(const cv::Mat&) override {}
    void ShowIdle(const std::string&) override {}
    void SetAspect(int, int) override {}
    cv::Size ViewSize() const override { return {}; }
};

}  // namespace

std::string ReportLines(const SimulationReport& r) {
    char text[512];
    // Each group is formatted into the 512-byte buffer and appended; snprintf cuts a group that
    // would be longer. Optional groups appear only when their flag in the report is set.
    std::snprintf(text, sizeof text,
                  "placements: %d per hour: %.1f rounds: %d\n"
                  "phases: %d longer than set by more than one tick: %d\n"
                  "memory: peak %d MB at start %d MB\n"
                  "photos: dropped=%d taken=%d placed=%d rejected=%d lost=%d\n"
                  "library: grew by %d\n",
                  r.placements, r.perHour, r.rounds, r.phases, r.latePhases, r.peakMegabytes,
                  r.startMegabytes, r.dropped, r.taken, r.placed, r.rejected, r.lost,
                  r.libraryGrowth);
    std::string lines = text;
    std::snprintf(text, sizeof text, "kept mosaic: cells %d photos %d on disk: %s\n", r.keptCells,
                  r.keptPhotos, r.keptOnDisk.c_str());
    lines += text;
    if (r.clearMode) {
        std::snprintf(text, sizeof text,
                      "passes: %d snapshots: %d new mosaics: %d booth photos between blocks: %d\n",
                      r.passes, r.snapshots, r.newMosaics, r.boothBetweenBlocks);
        lines += text;
    }
    std::snprintf(text, sizeof text, "first mosaic: engine %d, %d distinct pictures\n", r.engine,
                  r.distinctPictures);
    lines += text;
    std::snprintf(text, sizeof text, "interludes: %d stills: %d videos: %d skipped: %d\n",
                  r.interludes, r.interludeStills, r.interludeVideos, r.interludesSkipped);
    lines += text;
    if (r.recorded) {
        std::snprintf(text, sizeof text, "recording: frames %lld dropped %lld\n", r.recordedFrames,
                      r.droppedFrames);
        lines += text;
    }
    if (r.cinema) {
        std::snprintf(text, sizeof text,
                      "cinema: runs %d frames %d drawing median %.1f ms worst %.1f ms\n",
                      r.cinemaRuns, r.cinemaFrames, r.cinemaMedianMs, r.cinemaWorstMs);
        lines += text;
    }
    if (r.moderated) {
        std::snprintf(text, sizeof text, "moderation: approved %d declined %d waiting %d\n",
                      r.approved, r.declined, r.waitingApproval);
        lines += text;
    }
    if (r.camera) {
        std::snprintf(text, sizeof text, "camera: snapshots %d taken in %d lost %d\n",
                      r.cameraSnapshots, r.cameraTaken, r.cameraLost);
        lines += text;
    }
    return lines;
}

SimulationReport SimulateShow(const SimulationOptions& options,
                              const std::function<void(const std::string&)>& progress) {
    SimulationReport report;
    // Every component shares this clock and these timers, so time moves only when timers.Advance
    // is called in the loop below.
    VirtualClock clock(kStart);
    VirtualTimers timers(clock);
    ScriptedDialogs dialogs;
    RecordingConsoleView view;
    RecordingAppControl app;
    KnownFolders known;
    known.workspaceOverride = options.workspace;
    known.program = fs::current_path().string();
    BuildCounter builds;  // outlives the console, which tells it
    Console console(Ports{clock, timers, dialogs, view, app}, known);
    ImmediateWork work;
    Lifecycle lifecycle(console, work);
    MemoryDisplay display;
    MosaicInitiator initiator(console, display);
    DynamicsController controller(console, initiator, display, work);
    MemoryInterludeDisplay interludeView;
    // Stills decoded and transitions rendered for real, on the virtual clock.
    Commercials commercials(console, controller, display, interludeView, work,
                            DefaultVideoPlayerFactory(clock));
    commercials.Attach();
    CinemaShow cinema(console, controller, initiator.mosaic(), display, work);

    // Startup follows the form's create and activate steps before any seeding or mosaic building.
    if (!lifecycle.FormCreate()) {
        report.problem = "the workspace " + options.workspace + " cannot be used";
        return report;
    }
    lifecycle.FormActivate();
    // The program's shared generator and the booth's own are seeded alike, but the booth draws
    // only from its own, so its plan does not depend on how many draws the program makes.
    ProgramRandom().Seed(options.seed);
    RandomGenerator boothRandom(options.seed);
    report.startMegabytes = WorkingSetMegabytes();
    // The counter looks for the console's text number 105 in each line; text and listener are set
    // before the first mosaic is built, so that build is counted too.
    builds.text = console.texts().Text(105);
    console.log().SetListener(&builds);
    // A negative engine option keeps the workspace's own setting.
    if (options.engine >= 0) {
        console.values().SetNumber("EngineBox", options.engine);
    }
    if (!initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn)) {
        report.problem = "no mosaic could be built from the workspace's settings";
        for (const auto& line : console.log().Lines()) {
            if (line.find("Warning") != std::string::npos) {
                report.problem += "\n" + line;
            }
        }
        return report;
    }

    ControlValues& values = console.values();
    report.engine = values.Integer("EngineBox");
    {
        const auto& chosen = initiator.mosaic().Plan.Chosen;
        // Entries are counted from index 1 onward; a plan with one entry or none reports zero.
        report.distinctPictures =
            chosen.size() > 1 ? static_cast<int>(std::set(chosen.begin() + 1, chosen.end()).size())
                              : 0;
    }
    // An option at -1 keeps the workspace's setting; copyBooth 1 switches copying on and any other
    // non-negative value switches it off.
    if (options.copyBooth >= 0) {
        values.SetFlag("SWCopyBooth", options.copyBooth == 1);
    }
    if (options.cinemaPerHour >= 0) {
        // cinemaPerHour 0 switches the cinema off, and a positive value also sets its frequency.
        values.SetFlag("SWVideo", options.cinemaPerHour > 0);
        if (options.cinemaPerHour > 0) {
            values.SetNumber("FreqBox", options.cinemaPerHour);
        }
    }
    if (!options.moderate.empty()) {
        values.SetFlag("SWModerate", true);
    }
    ModerationQueue& moderation = controller.moderation().queue();
    // With "all", every waiting photo is approved; any other non-empty option alternates approve
    // and decline over the waiting ones. approve lives on between calls, so the alternation
    // continues where the last round stopped, and paths are gathered first so decisions do not
    // change the entries being walked.
    auto moderate = [&options, &moderation, approve = true]() mutable {
        if (options.moderate == "all") {
            moderation.ApproveAll();
            return;
        }
        std::vector<std::string> waiting;
        for (const auto& entry : moderation.Entries()) {
            if (entry.decision == ModerationQueue::Decision::Waiting) {
                waiting.push_back(entry.path);
            }
        }
        for (const std::string& path : waiting) {
            approve ? moderation.Approve(path) : moderation.Decline(path);
            approve = !approve;
        }
    };
    const std::string boothFolder = values.Text("BoothFolder");
    const std::string libraryFolder = values.Text("LibraryFolder");
    // The rejected folder is taken as a sibling of the booth folder named Rejected.
    const std::string rejectedFolder = (fs::path(boothFolder).parent_path() / "Rejected").string();
    std::error_code error;
    fs::create_directories(boothFolder, error);
    // Blocking is tried only when asked; a real Rejected directory already there ends the run with
    // a problem instead of being replaced.
    if (options.rejectedBlocked && !BlockRejectedFolder(boothFolder, rejectedFolder)) {
        report.problem = "a folder " + rejectedFolder + " is already there";
        return report;
    }
    if (options.copyInBooth) {
        CopyIntoTheBoothFolder(values, boothFolder);
    }
    // The library's file count at the start, so its growth can be reported at the end.
    const int libraryAtStart = static_cast<int>(FilesOf(libraryFolder).size());

    BoothSimulator booth(boothFolder, kStart);
    // Photos are listed in sorted path order, so a seed repeats its plan.
    const std::vector<std::string> photos = FilesOf(options.photos);
    booth.PlanPhotos(photos, options.hours, boothRandom);
    // The fault plans draw from boothRandom after PlanPhotos, so their moments depend on the photo
    // count as well as the seed.
    if (options.faults) {
        std::vector<std::string> libraryNames;
        for (const std::string& file : FilesOf(libraryFolder)) {
            libraryNames.push_back(fs::path(file).filename().string());
        }
        booth.PlanHardCases(photos, libraryNames, options.hours, boothRandom);
        PlanTakeInCases(booth, controller.intake(), builds, photos, values, options.hours,
                        boothRandom);
        booth.PlanSlowWriters(photos, options.hours, boothRandom);
    }

    std::set<std::string> takenIn;
    // The intake's existing hook is kept and called after the filename is noted; only filenames
    // are stored, so sources with the same filename count once.
    auto wrapped = controller.intake().photoTakenIn;
    controller.intake().photoTakenIn = [&takenIn, wrapped](const std::string& path) {
        takenIn.insert(fs::path(path).filename().string());
        if (wrapped) {
            wrapped(path);
        }
    };
    std::set<std::string> placedBooth;
    int completedRounds = 0;
    int lastRound = 1;
    controller.phaseEnded = [&](const DynamicsController::PhaseTiming& timing) {
        ++report.phases;
        // A phase is late when it ran longer than planned by more than one tick.
        if (timing.actualMs > timing.plannedMs + timing.tickMs) {
            ++report.latePhases;
        }
        using Phase = DynamicsController::Phase;
        // Flight and FadeOut phases both count as placements. When ReplaceRound falls below the
        // last value seen, lastRound - 1 finished rounds are added. Example: rounds seen 1, 2, 3,
        // then 1, 2 give completedRounds 2 and a reported 2 + 2 - 1 = 3.
        if (timing.phase == Phase::Flight || timing.phase == Phase::FadeOut) {
            ++report.placements;
            const int round = initiator.mosaic().ReplaceRound;
            if (round < lastRound) {
                completedRounds += lastRound - 1;
            }
            lastRound = round;
            // Only Flight phases match the last animated photo against taken-in names, so
            // placedBooth holds each flown booth photo's filename once.
            if (timing.phase == Phase::Flight) {
                const std::string name =
                    fs::path(controller.animation().LastPhotoPath()).filename().string();
                if (takenIn.count(name) != 0) {
                    placedBooth.insert(name);
                }
            }
        }
    };

    // The same call after the loop is the one that stops placements.
    controller.StartPlacements();
    // No view: the recording shows the mosaic fitted into full HD, the size
    // the cinema draws its frames at here.
    RecordingControl recording(console, [&display](RecordingControl::ShownView& shown) {
        shown.mosaic = display.Mosaic();
        shown.mosaicRevision = display.MosaicRevision();
        shown.layer = display.Layer();
    });
    // The cinema is connected to the recording whether or not a recording is made.
    ConnectCinemaToRecording(cinema, recording);
    if (!options.record.empty()) {
        recording.ListCodecs();
        recording.SettingsRead();
        // Faster than real time: the show waits for the encoder.
        recording.SetWaitForEncoder(true);
        recording.SetConvertToEnd(true);
        const fs::path file = fs::absolute(options.record);
        values.SetText("RecordingFolder", file.parent_path().string());
        values.SetText("RecordName", file.filename().string());
        values.SetFlag("CBAutoConv", options.convert);
        values.SetFlag("CBMessage", false);
        // The conversion's success and problem text go into the report; a successful conversion is
        // later reported by its mp4 name.
        recording.conversionEnded = [&report](const ConversionResult& result) {
            report.converted = result.succeeded;
            report.conversion = result.problem;
        };
        // Every confirmation is answered yes; if the recording still does not start, the last
        // dialog shown explains why.
        dialogs.AnswerConfirm(true);
        recording.StartRecording();
        if (!recording.RecordingActive()) {
            const auto& shown = dialogs.ShownDialogs();
            report.problem = shown.empty() ? "the recording did not start" : shown.back().text;
            return report;
        }
    }
    // The camera as a photo source: frames grabbed at each snapshot, on the
    // virtual clock.
    TestCamera testCamera(clock, false);
    NoCameraView cameraView;
    CameraControl camera(console, testCamera, cameraView, work);
    std::set<std::string> snapshots;
    camera.snapshotWritten = [&snapshots](const std::string& path) {
        snapshots.insert(fs::path(path).filename().string());
    };
    if (options.camera) {
        // With capture inline and snapshots switched on, each written snapshot lands in the
        // snapshots set; if the test camera is not connected after these steps, the run stops with
        // a problem.
        camera.SetCaptureInline(true);
        camera.InitiateCam();
        camera.CamViewDblClick();
        camera.DynamicsChanged();
        values.SetFlag("CBSnap", true);
        if (!camera.CameraConnected()) {
            report.problem = "the test camera did not start";
            return report;
        }
    }
    // Example: a 2.5-hour show ends 9,000,000 ms after kStart.
    const TimeStampMs end = kStart + static_cast<TimeStampMs>(options.hours * 3600.0 * 1000.0);
    TimeStampMs nextSample = kStart;
    TimeStampMs nextReport = kStart + 3'600'000;
    const std::int64_t moderationMs = std::max(1, options.moderateDelaySeconds) * 1000LL;
    TimeStampMs nextModeration = kStart + moderationMs;
    int peak = report.startMegabytes;
    // Each pass first writes the drops that are due, then samples memory, reports progress and
    // moderates when their times come, then advances to the earliest next event.
    while (clock.NowMs() < end) {
        const TimeStampMs nextDrop = booth.DropDue(clock.NowMs());
        if (clock.NowMs() >= nextSample) {
            peak = std::max(peak, WorkingSetMegabytes());
            nextSample += kSampleMs;
        }
        // Progress lines are made only when a callback is given; the hour shown comes from the
        // report time, not from the clock.
        if (clock.NowMs() >= nextReport && progress) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "hour %.0f of %.0f: %d placements, %d photos dropped, %d taken in, %d MB",
                          static_cast<double>(nextReport - kStart) / 3'600'000.0, options.hours,
                          report.placements, booth.DroppedCount(),
                          controller.intake().PhotosTakenIn(), WorkingSetMegabytes());
            progress(line);
            nextReport += 3'600'000;
        }
        if (!options.moderate.empty() && clock.NowMs() >= nextModeration) {
            moderate();
            nextModeration += moderationMs;
        }
        // Example: at start + 30,000 with the next sample at 60,000, the report at 3,600,000 and a
        // drop at 45,000, the clock advances 15,000 ms.
        TimeStampMs until = std::min({end, nextSample, nextReport});
        if (!options.moderate.empty()) {
            until = std::min(until, nextModeration);
        }
        // DropDue's -1 means no drop is left, so it takes no part in the minimum.
        if (nextDrop >= 0) {
            until = std::min(until, nextDrop);
        }
        // At least 1 ms is advanced, so the loop always moves on even when an event is already
        // due.
        timers.Advance(std::max<std::int64_t>(1, until - clock.NowMs()));
    }
    controller.StartPlacements();  // stop; what is under way finishes on its own
    camera.DynamicsChanged();
    // A cinema run under way is played to its end, so every run counted has
    // all its frames.
    for (int tick = 0; tick < 1200 && cinema.Running(); ++tick) {
        timers.Advance(50);
    }
    if (recording.RecordingActive()) {
        // Stopping fills LastResult, which is read right after.
        recording.StopRecording();
        report.recorded = true;
        report.recordingPath = recording.RecordingPath();
        report.recordedFrames = recording.LastResult().written;
        report.droppedFrames = recording.LastResult().dropped;
        report.recordingProblem = recording.LastResult().problem;
        if (report.converted) {
            report.conversion = Mp4Name(report.recordingPath);
        }
    }

    // The peak includes one last sample taken after the wind-down.
    report.peakMegabytes = std::max(peak, WorkingSetMegabytes());
    report.rounds = completedRounds + lastRound - 1;
    // A zero-hour run reports 0 instead of dividing by zero.
    report.perHour = options.hours > 0 ? report.placements / options.hours : 0;
    report.dropped = booth.DroppedCount();
    report.taken = controller.intake().PhotosTakenIn();
    report.placed = static_cast<int>(placedBooth.size());
    // When the rejected path was blocked with a file, FilesOf cannot list it and the count is
    // zero.
    report.rejected = static_cast<int>(FilesOf(rejectedFolder).size());
    report.libraryGrowth = static_cast<int>(FilesOf(libraryFolder).size()) - libraryAtStart;
    // The folders searched for dropped contents: the library, the booth folder for what still
    // waits, the rejected and declined folders, and the copy folder when copying is on.
    std::vector<std::string> kept{libraryFolder, boothFolder, rejectedFolder,
                                  moderation.DeclinedFolder()};
    report.moderated = values.Flag("SWModerate");
    report.approved = moderation.ApprovedCount();
    report.declined = moderation.DeclinedCount();
    report.waitingApproval = moderation.Waiting();
    if (values.Flag("SWCopyBooth")) {
        // The library then holds a reduced copy; the original is in the copy folder.
        kept.push_back(values.Text("CopyFolder"));
    }
    // Lost is the dropped count minus those whose content is still found somewhere in these
    // folders.
    report.lost = report.dropped - FindDropped(booth.DroppedContents(), kept);
    if (options.camera) {
        report.camera = true;
        report.cameraSnapshots = camera.SnapshotsWritten();
        int waiting = 0;
        // A snapshot counts as taken in when its filename was taken in, as waiting when it still
        // sits in the booth folder, and as lost otherwise; camera losses are added to the total.
        for (const std::string& name : snapshots) {
            if (takenIn.count(name) != 0) {
                ++report.cameraTaken;
            } else if (fs::exists(fs::path(boothFolder) / name, error)) {
                ++waiting;
            }
        }
        report.cameraLost = report.cameraSnapshots - report.cameraTaken - waiting;
        report.lost += report.cameraLost;
    }
    report.clearMode = values.Flag("CBClear");
    report.passes = controller.animation().PassesCompleted();
    report.snapshots = controller.animation().SnapshotsWritten();
    // The first mosaic's build line is not a new mosaic, so one is subtracted, with a floor of
    // zero.
    report.newMosaics = std::max(0, builds.builds - 1);
    report.boothBetweenBlocks = controller.animation().BoothPhotosBetweenBlocks();
    const MosaicKeeper& keeper = controller.keeper();
    // Flushing comes before the keeper's state is read and before the file on disk is compared
    // with it.
    controller.keeper().Flush();
    report.keptCells = keeper.Current().Grid.CellCount();
    report.keptPhotos = static_cast<int>(
        std::count_if(keeper.Current().Cells.begin(), keeper.Current().Cells.end(),
                      [](const KeptCell& cell) { return cell.Origin == CellOrigin::Photo; }));
    KeptMosaic onDisk;
    std::string keptProblem;
    std::ifstream keptFile(KeptMosaicFilesIn(console.folders().WorkspaceFolder).Description,
                           std::ios::binary);
    const std::string keptText{std::istreambuf_iterator<char>(keptFile),
                               std::istreambuf_iterator<char>()};
    // An unopened file reads as empty text; the file is reported missing or damaged when it cannot
    // be parsed, current when its cells equal the keeper's, and stale otherwise.
    report.keptOnDisk = !ReadKeptMosaic(keptText, onDisk, keptProblem) ? "missing or damaged"
                        : onDisk.Cells == keeper.Current().Cells       ? "current"
                                                                       : "stale";
    report.prefetchHits = controller.animation().Prefetch().Hits();
    report.prefetchMisses = controller.animation().Prefetch().Misses();
    report.interludes = commercials.counts().interludes;
    report.interludeStills = commercials.counts().stills;
    report.interludeVideos = commercials.counts().videos;
    report.interludesSkipped = commercials.counts().skipped;
    report.cinema = values.Flag("SWVideo");
    const CinemaStats& cinemaStats = cinema.Stats();
    report.cinemaRuns = cinemaStats.runs;
    report.cinemaFrames = cinemaStats.frames;
    if (!cinemaStats.drawMs.empty()) {
        // The list is sorted as a copy, leaving the cinema's own list as it is; with an even count
        // the median is the upper middle, for example index 2 of 4.
        std::vector<double> times = cinemaStats.drawMs;
        std::sort(times.begin(), times.end());
        report.cinemaMedianMs = times[times.size() / 2];
        report.cinemaWorstMs = times.back();
    }
    return report;
}

}  // namespace tesselux
