#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tesselux {

// What `tesselux-simulate` is asked to do.
struct SimulationOptions {
    std::string workspace;
    std::string photos;
    double hours = 1.0;
    std::uint32_t seed = 1;
    bool faults = false;
    // " Save a copy of booth image": 1 on, 0 off, -1 as the workspace's settings say.
    int copyBooth = -1;
    // A file named "Rejected" stands where the rejected folder would go, and
    // a file that is no picture waits in the booth folder from the start.
    bool rejectedBlocked = false;
    // The copy folder lies inside the booth folder, and copying is on.
    bool copyInBooth = false;
    // Records the show into this AVI file (the workspace's rate and codec);
    // `convert` then converts it as the console's auto-convert does.
    std::string record;
    bool convert = false;
    // The cinema at this many runs an hour (0: off); -1 as the settings say.
    int cinemaPerHour = -1;
    // The colour engine of the first mosaic (0..6); -1 as the settings say.
    int engine = -1;
    // Moderation on, with a simulated operator deciding every
    // `moderateDelaySeconds`: "all" approves every photo waiting, "alternate"
    // approves every other one in order of arrival and declines the rest.
    // Empty: the workspace's setting, and no one decides.
    std::string moderate;
    int moderateDelaySeconds = 30;
    // The test camera as a photo source, snapshots on at the workspace's period.
    bool camera = false;
};

// What it found.
struct SimulationReport {
    int placements = 0;
    double perHour = 0;
    // The first mosaic: its engine and the distinct pictures it shows.
    int engine = 0;
    int distinctPictures = 0;
    int rounds = 0;
    int phases = 0;
    int latePhases = 0;  // longer than set by more than one tick
    int peakMegabytes = 0;
    int startMegabytes = 0;
    int dropped = 0;
    int taken = 0;
    int placed = 0;
    int rejected = 0;
    int lost = 0;
    int libraryGrowth = 0;  // pictures in the library folder at the end, less at the start
    int prefetchHits = 0;
    int prefetchMisses = 0;
    // The kept mosaic at the end: its cells, those holding a landed photo,
    // and whether the workspace's description says the same ("current").
    int keptCells = 0;
    int keptPhotos = 0;
    std::string keptOnDisk;
    // Clear mode: rebuild passes completed, pass snapshots written, new
    // mosaics built by the cycle itself after the first, and booth photos
    // shown between blocks.
    bool clearMode = false;
    int passes = 0;
    int snapshots = 0;
    int newMosaics = 0;
    int boothBetweenBlocks = 0;
    // Interludes started, stills and clips shown, media skipped as unplayable.
    int interludes = 0;
    int interludeStills = 0;
    int interludeVideos = 0;
    int interludesSkipped = 0;
    // The recording: its file, frames written and dropped, the conversion.
    bool recorded = false;
    std::string recordingPath;
    long long recordedFrames = 0;
    long long droppedFrames = 0;
    std::string recordingProblem;
    bool converted = false;
    std::string conversion;  // the MP4, or why the conversion failed
    // The cinema, when it was on: runs, frames shown, and the real drawing
    // time per frame.
    bool cinema = false;
    int cinemaRuns = 0;
    int cinemaFrames = 0;
    double cinemaMedianMs = 0;
    double cinemaWorstMs = 0;
    // The moderation, when it was on: photos approved, declined (moved to
    // "Declined") and still waiting at the end.
    bool moderated = false;
    int approved = 0;
    int declined = 0;
    int waitingApproval = 0;
    // The camera, when it was on: snapshots written, taken in by the intake,
    // and written but neither taken in nor waiting in the booth folder.
    bool camera = false;
    int cameraSnapshots = 0;
    int cameraTaken = 0;
    int cameraLost = 0;
    std::string problem;  // why the show could not run at all
};

// Runs the real core (controller, intake, replacement, flights, the mosaic
// in memory) against a workspace on the virtual clock, while a simulated
// booth drops the photos into its booth folder. `progress` is told a line
// now and then.
SimulationReport SimulateShow(const SimulationOptions& options,
                              const std::function<void(const std::string&)>& progress);

// The closing lines, exactly as the command prints them.
std::string ReportLines(const SimulationReport& report);

}  // namespace tesselux
