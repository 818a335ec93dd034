/*
 * Keeps an in-memory description of the audience's mosaic and mirrors it into the workspace
 * through background jobs. MosaicBuilt fills every cell from the rendered placements, Landed
 * overwrites one block of cells and Cleared empties them all; each then calls Write, which numbers
 * a job and hands the worker copies of the description text and the screen picture. The shared
 * Writer runs those jobs one at a time under its mutex and skips any whose number is not above the
 * last one written. Flush writes the description at once on the caller's thread.
 */
#include "dynamics/kept/MosaicKeeper.h"

#include <filesystem>
#include <mutex>
#include <utility>

#include "common/BackgroundWork.h"
#include "engine/library/SafeWrite.h"
#include "engine/placement/MosaicBuilder.h"
#include "engine/render/Colour.h"

namespace tesselux {
namespace {

// An empty `size` gives an empty Mat, which Write takes as "no screen picture" and so writes the
// description alone.
cv::Mat EmptyScreen(cv::Size size, std::uint32_t backColour) {
    const cv::Vec3b back = PixelOf(backColour);
    return size.empty() ? cv::Mat() : cv::Mat(size, CV_8UC3, cv::Scalar(back[0], back[1], back[2]));
}

}  // namespace

// Writes the newest description only: a write that finds a newer one done
// already gives up, so an older text is never renamed over a newer one.
struct MosaicKeeper::Writer {
    std::mutex mutex;
    // The last number handed out; Write and Flush each take the next one on the caller's thread,
    // so numbers follow call order.
    std::uint64_t issued = 0;
    // Raised only by a successful write, so after a failure a later job with a higher number still
    // tries.
    std::uint64_t written = 0;
    // Kept apart from `written` because a job may carry a description but no screen picture.
    std::uint64_t screenWritten = 0;
    std::string problem;

    void WriteScreen(std::uint64_t number, const std::string& path, const cv::Mat& screen) {
        const std::lock_guard lock(mutex);
        if (number <= screenWritten) {
            return;
        }
        const std::string why = WritePictureSafely(path, screen, 90);
        if (why.empty()) {
            screenWritten = number;
        }
        // Assigned even when empty, so a success clears an earlier failure from LastProblem.
        problem = why;
    }

    void WriteText(std::uint64_t number, const std::string& path, const std::string& text) {
        const std::lock_guard lock(mutex);
        if (number <= written) {
            return;
        }
        const std::string why = WriteFileSafely(path, text);
        if (why.empty()) {
            written = number;
        }
        problem = why;
    }
};

// The Writer sits in a shared_ptr that each queued job also holds, so a job still running after
// the keeper is destroyed keeps it alive.
MosaicKeeper::MosaicKeeper(std::function<std::string()> workspace, BackgroundWork& work)
    : workspace_(std::move(workspace)), work_(work), writer_(std::make_shared<Writer>()) {}

MosaicKeeper::~MosaicKeeper() = default;

std::string MosaicKeeper::LastProblem() const {
    const std::lock_guard lock(writer_->mutex);
    return writer_->problem;
}

void MosaicKeeper::MosaicBuilt(const MosaicState& state, const cv::Mat& sourceMask,
                               const cv::Mat& blurredSource, const KeptSettings& settings,
                               bool empty) {
    KeptMosaic kept;
    kept.Grid = state.Plan.Grid;
    kept.BackColour = settings.BackColour;
    kept.AutoCorrect = settings.AutoCorrect;
    kept.FrameIndex = settings.FrameIndex;
    kept.Corrections = settings.Corrections;
    kept.SourcePicture = settings.SourcePicture;
    // Slot 0 is never filled: placements with an Index below 1 or past CellCount() are skipped.
    kept.Cells.assign(static_cast<size_t>(kept.Grid.CellCount()) + 1, KeptCell{});
    // Tinted when either amount is above zero, e.g. Colorize 0 and Original 20 still marks every
    // rendered cell tinted.
    const bool tinted = settings.Tint.Colorize > 0 || settings.Tint.Original > 0;
    for (size_t m = 1; m < state.PlacedTiles.size(); ++m) {
        const TPlaced& placed = state.PlacedTiles[m];
        if (placed.Index < 1 || placed.Index >= static_cast<int>(kept.Cells.size())) {
            continue;
        }
        KeptCell& cell = kept.Cells[static_cast<size_t>(placed.Index)];
        // Reset before the checks, so a skipped placement leaves a default cell; with `empty`
        // every cell stays default, the background colour.
        cell = KeptCell{};
        if (empty || placed.Alpha || placed.Tile.empty()) {
            continue;
        }
        cell.Origin = CellOrigin::Rendered;
        cell.File = placed.Tile;
        cell.Tinted = tinted;
        cell.Tint = settings.Tint;
        cell.Gray = settings.ForceGray;
    }
    mosaic_ = std::move(kept);

    // The in-memory description is kept even without a workspace; only the files are skipped.
    const std::string workspace = workspace_();
    if (workspace.empty()) {
        return;
    }
    // Copies: a source load may change the console's bitmaps while the
    // worker writes.
    const KeptMosaicFiles files = KeptMosaicFilesIn(workspace);
    const std::shared_ptr<Writer> writer = writer_;
    work_.RunNamed(
        "kept mosaic",
        [files, writer, mask = sourceMask.clone(), blurred = blurredSource.clone()] {
            // The mask and blurred source carry no number: each build writes them again, and a
            // failure is recorded but a later success does not clear it.
            const std::lock_guard lock(writer->mutex);
            std::error_code error;
            // The error is dropped; a folder that cannot be made shows up as a failed picture
            // write.
            std::filesystem::create_directories(std::filesystem::path(files.Mask).parent_path(),
                                                error);
            for (const auto& [path, bitmap] :
                 {std::pair{files.Mask, mask}, std::pair{files.BlurredSource, blurred}}) {
                if (!bitmap.empty()) {
                    const std::string why = WritePictureSafely(path, bitmap);
                    if (!why.empty()) {
                        writer->problem = why;
                    }
                }
            }
        },
        {});
    Write(empty ? EmptyScreen(state.Mosaic.size(), settings.BackColour) : state.Mosaic);
}

void MosaicKeeper::Landed(const LandedPlacement& placement) {
    const CellGrid& grid = mosaic_.Grid;
    if (mosaic_.Cells.empty()) {
        return;
    }
    // One file means a photo spread over the block: every cell names it with Span = Side and its
    // part position, e.g. Side 3, i 2, j 1 gives PartColumn 2, PartRow 1.
    const bool spread = placement.Files.size() == 1;
    for (int i = 0; i < placement.Side; ++i) {
        for (int j = 0; j < placement.Side; ++j) {
            const int column = placement.Column + i;
            const int row = placement.Row + j;
            // Cells past the grid's edge are dropped, so a block at the border keeps only its
            // inside part.
            if (column < 0 || column >= grid.Columns || row < 0 || row >= grid.Rows) {
                continue;
            }
            // Otherwise one file per cell, column by column: with Side 2 the files 0 to 3 go to
            // (0,0), (0,1), (1,0), (1,1) of the block.
            const size_t at = spread ? 0 : static_cast<size_t>(i * placement.Side + j);
            // A missing or empty file name leaves a default cell, shown in the background colour.
            KeptCell cell;
            if (at < placement.Files.size() && !placement.Files[at].empty()) {
                cell.Origin = CellOrigin::Photo;
                cell.File = placement.Files[at];
                cell.Tinted = placement.Tinted;
                cell.Tint = placement.Tint;
                cell.Corrected = placement.Corrected;
                cell.Gray = placement.Gray;
                if (spread) {
                    cell.Span = placement.Side;
                    cell.PartColumn = i;
                    cell.PartRow = j;
                }
            }
            mosaic_.Cell(column, row) = std::move(cell);
        }
    }
    Write(placement.Mosaic);
}

void MosaicKeeper::Cleared() {
    for (KeptCell& cell : mosaic_.Cells) {
        cell = KeptCell{};
    }
    const CellGrid& grid = mosaic_.Grid;
    // The grid and settings stay; only the cells and the screen picture go back to the background
    // colour.
    Write(EmptyScreen({grid.MosaicWidth, grid.MosaicHeight}, mosaic_.BackColour));
}

void MosaicKeeper::Write(const cv::Mat& screen) {
    const std::string workspace = workspace_();
    if (mosaic_.Cells.empty() || workspace.empty()) {
        return;
    }
    // Taken before queuing, so a job queued later always carries a higher number than one queued
    // earlier.
    const std::uint64_t number = ++writer_->issued;
    const KeptMosaicFiles files = KeptMosaicFilesIn(workspace);
    // The mosaic is painted into in place: the worker gets its own copy.
    work_.RunNamed("kept mosaic",
                   [writer = writer_, number, files, text = WriteKeptMosaic(mosaic_),
                    copy = screen.empty() ? cv::Mat() : screen.clone()] {
                       writer->WriteText(number, files.Description, text);
                       if (!copy.empty()) {
                           writer->WriteScreen(number, files.Screen, copy);
                       }
                   },
                   {});
}

// Takes a fresh number, so once this write succeeds any description job still queued finds itself
// outdated and gives up; no screen picture is written here.
void MosaicKeeper::Flush() {
    const std::string workspace = workspace_();
    if (!mosaic_.Cells.empty() && !workspace.empty()) {
        writer_->WriteText(++writer_->issued, KeptMosaicFilesIn(workspace).Description,
                           WriteKeptMosaic(mosaic_));
    }
}

}  // namespace tesselux
