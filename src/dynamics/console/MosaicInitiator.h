#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/library/Library.h"
#include "engine/library/LibraryRecords.h"
#include "engine/placement/MosaicBuilder.h"
#include "engine/render/TileRender.h"

namespace tesselux {

class BackgroundWork;
class Console;
class MosaicDisplay;

// Why no mosaic can be built on this source with these size controls: no
// source, a grid of no rows, or more cells than the limit. Empty when one
// can. In the interface language of `text`.
std::string GridProblem(const GridControls& controls, const cv::Mat& source,
                        const TextLookup& text);

// "Initiate Mosaic": analyses the library (or reads its cache), prepares the
// source picture, places and renders the tiles, and shows the mosaic. Owns
// the engine's data for the run: the library records, the built mosaic and
// the measurements and tiles kept across builds.
class MosaicInitiator {
public:
    // Who asked: the button, the new-mosaic cycle, or the cycle's resets.
    enum class Sender { InitBtn, MainWindow, None };

    MosaicInitiator(Console& console, MosaicDisplay& display);

    // Runs the whole sequence. A click on the button while the dynamics run
    // is ignored, and so is any request while a build runs. True when a new
    // mosaic is shown.
    bool AnalyzeAndInitiate(Sender sender);
    bool Building() const { return building_; }

    // LoadPicture and the same sequence for the new-mosaic cycle (sender:
    // the main window), with everything from decoding the source up to the
    // finished mosaic and its display copy on the build worker, on copies of
    // what it reads, while the view keeps the old mosaic. Only the swap runs
    // on the interface thread: the source and the new mosaic put in place,
    // "New mosaic created" logged, then `done` told whether a mosaic was
    // built. Without a build worker it all runs at once. False (and no
    // `done`) when a build is running already.
    bool BuildInBackground(std::function<void(bool built)> done);
    // Drops the measurements and prepared tiles kept across builds, so the
    // next build reads every picture again (for the benchmarks' comparison).
    void ForgetKeptTiles();
    // The worker for BuildInBackground; none: builds run at once. Its
    // failures are told in the event log.
    void SetBuildWork(BackgroundWork* work);

    // "Refresh" and "Show true ratio of source and library" on the
    // grayscale page: the gray map and its previews for the loaded source.
    void RefreshGrayAnalysis();

    // The size handler: the tile shape and the grid for the current source,
    // shown in the shape and mosaic-size labels. Ignored until the console
    // has been created.
    void ShapeBarChange();

    // A new start size: the start tile from the built mosaic (nothing while
    // there is none), the photo frame for it, and the labels.
    void ChangeStartTileSize();
    // The frame kind or the custom frame changed: the photo frame again,
    // once a mosaic exists.
    void CreateNewMask();

    const LibraryRecords& library() const { return library_; }
    const MosaicState& mosaic() const { return mosaic_; }
    MosaicState& mosaic() { return mosaic_; }
    // Every control the build reads, from the console's values.
    MosaicSettings CurrentSettings() const;

    // Lets the window repaint and timers run between the items of a long
    // step; production processes pending window events here.
    std::function<void()> keepAlive;
    // A new mosaic is on screen, from any build (its placement counter starts
    // again).
    std::function<void()> mosaicShown;
    // Refills the photo list after a build asked for by the button.
    std::function<void()> fillPhotoList;
    // The library was measured afresh (not read from its cache), with this
    // many pictures.
    std::function<void(int pictures)> libraryMeasured;
    // Shows the gray previews after the gray map was built.
    std::function<void(const GrayAnalysis&)> grayAnalysed;

private:
    struct Job;
    // The source picture and the bitmaps made from it, kept while a new
    // mosaic is tried.
    struct SourceInUse {
        std::string path;
        WorkingBitmaps bitmaps;
    };
    SourceInUse KeepSource() const;
    void PutBack(const SourceInUse& kept);
    // Starts a build: the buttons, the gauge and the checks that need no
    // library. Null when it cannot start.
    std::unique_ptr<Job> BeginBuild(Sender sender, bool onWorker);
    // Puts a finished job's library and mosaic in place and shows it.
    bool Apply(Job& job, Sender sender);
    void ReportGridProblem(const std::string& problem);
    LibrarySettings CurrentLibrarySettings(const MosaicSettings& settings) const;
    void ShowGrayAnalysis();
    void CleanUp();
    void BuildFrame(const MosaicSettings& settings);

    Console& console_;
    MosaicDisplay& display_;
    LibraryRecords library_;
    MosaicState mosaic_;
    MeasurementMemo memo_;
    TileCache tiles_;
    BackgroundWork* buildWork_ = nullptr;
    bool building_ = false;
};

}  // namespace tesselux
