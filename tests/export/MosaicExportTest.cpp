/*
 * Tests the export side of a kept mosaic. They check that the kept text round-trips and rejects
 * damage, that the print export matches the live rendering once scaled down, that strips join
 * without seams, and that a missing tile picture falls back to the screen copy. They also cover
 * cancelling, command line refusals and the Deep Zoom pyramid with its page. KeptWorkspace builds
 * the workspace files that RunExport and ExportCommand read from its folder. Tests that change the
 * loaded mosaic or mask must call Save again before exporting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/library/SafeWrite.h"
#include "engine/render/Finishing.h"
#include "engine/render/PictureOps.h"
#include "engine/render/TileRender.h"
#include "export/DeepZoomPage.h"
#include "export/MosaicExport.h"
#include "export/StripRenderer.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;

// A small kept mosaic in a scratch workspace: 6 x 4 cells of 32 x 24, each
// cell a picture of its own (a diagonal gradient in its own colours, far
// larger than the cell), the colour pass on, a mask with a transparent
// corner, and the mosaic as the show drew it (the screen copy).
class KeptWorkspace {
public:
    // Both tint strengths at zero leave every cell untinted, because Tinted is set only when one
    // of them is above zero.
    explicit KeptWorkspace(int colorize = 30, int original = 20) {
        KeptMosaic& m = loaded.Mosaic;
        m.Grid.Columns = 6;
        m.Grid.Rows = 4;
        m.Grid.CellWidth = 32;
        m.Grid.CellHeight = 24;
        // Matches the cell layout: 6 columns of 32 give 192, and 4 rows of 24 give 96.
        m.Grid.MosaicWidth = 192;
        m.Grid.MosaicHeight = 96;
        m.Grid.ShapeRatio = 32.0f / 24.0f;
        m.SourcePicture = folder / "source.jpg";
        m.Cells.assign(25, KeptCell{});
        fs::create_directories(folder / "library");
        fs::create_directories(folder / "Settings");
        TintSettings tint;
        tint.Colorize = colorize;
        tint.Original = original;
        tint.Transparency = 1;
        for (int column = 0; column < 6; ++column) {
            for (int row = 0; row < 4; ++row) {
                const std::string file = folder / ("library/tile " + std::to_string(column) + "-" +
                                                   std::to_string(row) + ".jpg");
                // At 800 x 600, each source is far larger than its 32 x 24 cell, so every tile is
                // scaled down when prepared.
                cv::Mat picture(600, 800, CV_8UC3);
                for (int y = 0; y < picture.rows; ++y) {
                    for (int x = 0; x < picture.cols; ++x) {
                        // OpenCV stores colours in blue, green, red order, so the first channel
                        // varies with the column and the second with the row, and a misplaced cell
                        // changes the colours.
                        picture.at<cv::Vec3b>(y, x) =
                            cv::Vec3b(static_cast<uchar>(column * 40 + x / 8),
                                      static_cast<uchar>(row * 60 + y / 6),
                                      static_cast<uchar>(200 - (x + y) / 8));
                    }
                }
                // Quality 95 keeps JPEG loss small next to the comparison thresholds used later.
                cv::imwrite(file, picture, {cv::IMWRITE_JPEG_QUALITY, 95});
                KeptCell& cell = m.Cell(column, row);
                // For example, (1, 2) gives 3 % 3 == 0 and becomes a photo, while (1, 1) gives 2
                // and stays rendered; the Deep Zoom test relies on both.
                cell.Origin = (column + row) % 3 == 0 ? CellOrigin::Photo : CellOrigin::Rendered;
                cell.File = file;
                cell.Tinted = colorize > 0 || original > 0;
                cell.Tint = tint;
            }
        }
        // This is a four-channel gradient the size of the whole mosaic, with x up to 191 and 2y up
        // to 190, both within one byte.
        loaded.BlurredSource = cv::Mat(96, 192, CV_8UC4);
        for (int y = 0; y < 96; ++y) {
            for (int x = 0; x < 192; ++x) {
                loaded.BlurredSource.at<cv::Vec4b>(y, x) =
                    cv::Vec4b(static_cast<uchar>(x), static_cast<uchar>(2 * y), 90, 255);
            }
        }
        loaded.Mask = cv::Mat(96, 192, CV_8UC4, cv::Scalar::all(255));
        // The circle covers x and y below 40 at alpha 60, which touches cells (0, 0), (1, 0), (0,
        // 1) and (1, 1).
        cv::circle(loaded.Mask, {0, 0}, 40, cv::Scalar(60, 60, 60, 60), cv::FILLED);
        // The screen copy is drawn before Save, so Save writes it together with the rest.
        screen = LiveMosaic();
        Save();
    }

    // What the show draws: each cell prepared at cell size, then the colour pass.
    cv::Mat LiveMosaic() const {
        const KeptMosaic& m = loaded.Mosaic;
        cv::Mat mosaic(96, 192, CV_8UC3);
        for (int column = 0; column < 6; ++column) {
            for (int row = 0; row < 4; ++row) {
                const KeptCell& cell = m.Cell(column, row);
                cv::Mat tile = PrepareTile(cell.File, m.Grid);
                if (cell.Tinted) {
                    // The cell's pixel offset, such as (64, 24) for cell (2, 1), lets the tint
                    // read the mask and the blurred source at that place.
                    TintTile(tile, column * 32, row * 24, loaded.Mask, loaded.BlurredSource,
                             cell.Tint);
                }
                tile.copyTo(mosaic(cv::Rect(column * 32, row * 24, 32, 24)));
            }
        }
        return mosaic;
    }

    // A failed ASSERT in this helper returns only from Save, not from the calling test.
    void Save() const {
        const KeptMosaicFiles files = KeptMosaicFilesIn(folder.path());
        ASSERT_EQ(WriteFileSafely(files.Description, WriteKeptMosaic(loaded.Mosaic)), "");
        ASSERT_EQ(WritePictureSafely(files.Mask, loaded.Mask), "");
        ASSERT_EQ(WritePictureSafely(files.BlurredSource, loaded.BlurredSource), "");
        ASSERT_EQ(WritePictureSafely(files.Screen, screen), "");
    }

    // Fills in only the workspace, tile width and output; the Deep Zoom test builds its own
    // request.
    ExportRequest Request(int tileWidth, const std::string& output) const {
        ExportRequest request;
        request.Workspace = folder.path();
        request.TileWidth = tileWidth;
        request.Output = output;
        return request;
    }

    TempFolder folder;
    LoadedMosaic loaded;
    cv::Mat screen;
};

// Averages the per-channel means of the absolute difference over the first three channels, so it
// also works on single rows.
double MeanDifference(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    const cv::Scalar mean = cv::mean(difference);
    return (mean[0] + mean[1] + mean[2]) / 3.0;
}

TEST(KeptMosaicText, ReadsBackWhatItWroteAndRefusesDamage) {
    KeptWorkspace workspace;
    KeptMosaic mosaic = workspace.loaded.Mosaic;
    // A span of 3 with part (2, 1) lies inside its 3 x 3 block; together with an empty cell and a
    // negative contrast, it checks that these fields round-trip.
    mosaic.Cell(2, 1).Span = 3;
    mosaic.Cell(2, 1).PartColumn = 2;
    mosaic.Cell(2, 1).PartRow = 1;
    mosaic.Cell(3, 3) = KeptCell{};
    mosaic.Corrections.Contrast = -12;
    const std::string text = WriteKeptMosaic(mosaic);
    KeptMosaic read;
    std::string problem;
    ASSERT_TRUE(ReadKeptMosaic(text, read, problem)) << problem;
    EXPECT_EQ(read.Cells, mosaic.Cells);  // file names with spaces included
    EXPECT_EQ(read.Corrections, mosaic.Corrections);
    EXPECT_EQ(read.Grid.MosaicWidth, 192);

    // Each case keeps the text before the first cell line and then appends one crafted cell line
    // and an end line, so only that line is at fault.
    const struct {
        const char* what;
        std::string text;
    } damaged[] = {
        {"cut short", text.substr(0, text.size() / 2)},
        {"no header", text.substr(text.find('\n') + 1)},
        {"cell beyond the grid",
         text.substr(0, text.find("cell ")) + "cell 99 empty 0 0 0 0 0 0 0 1 0 0 \nend\n"},
        {"part outside its block",
         text.substr(0, text.find("cell ")) + "cell 1 photo 0 0 0 0 0 0 0 2 2 0 a.jpg\nend\n"},
    };
    for (const auto& d : damaged) {
        EXPECT_FALSE(ReadKeptMosaic(d.text, read, problem)) << d.what;
    }
}

TEST(PrintExport, ScaledDownItMatchesTheLiveMosaicAtEveryTileWidth) {
    KeptWorkspace workspace;
    // With tile width 64, the poster is 384 x 192; with 160, it is 960 x 480.
    for (const int tileWidth : {64, 160}) {
        const std::string output =
            workspace.folder / ("poster" + std::to_string(tileWidth) + ".tif");
        const ExportOutcome outcome = RunExport(workspace.Request(tileWidth, output));
        ASSERT_EQ(outcome.Problem, "") << tileWidth;
        EXPECT_TRUE(outcome.Warnings.empty());
        const cv::Mat poster = cv::imread(output, cv::IMREAD_COLOR);
        // The height follows the cell shape: 4 rows times the tile width times 24 / 32.
        ASSERT_EQ(poster.size(), cv::Size(6 * tileWidth, 4 * tileWidth * 24 / 32)) << tileWidth;
        cv::Mat small;
        // INTER_AREA averages the poster down to the 192 x 96 screen size, which makes the
        // comparison fair.
        cv::resize(poster, small, workspace.screen.size(), 0, 0, cv::INTER_AREA);
        const double difference = MeanDifference(small, workspace.screen);
        // Measured about 1.5 levels: scaling and JPEG decoding at other
        // reductions; a missing colour pass or a shifted mask gives 10 and more.
        EXPECT_LT(difference, 4.0) << tileWidth;
        std::cout << "tile width " << tileWidth << ": mean difference " << difference << "\n";
    }
    // A JPEG of the same export is the same picture.
    const std::string jpeg = workspace.folder / "poster.jpg";
    ASSERT_EQ(RunExport(workspace.Request(64, jpeg)).Problem, "");
    // The JPEG is compared with the 64-wide TIFF from the loop above.
    EXPECT_LT(MeanDifference(cv::imread(jpeg), cv::imread(workspace.folder / "poster64.tif")), 2.0);
}

TEST(PrintExport, StripsJoinWithoutSeams) {
    // One plain picture in every cell, pulled toward a smooth vertical
    // gradient: the export must be as smooth across a strip's edge as inside.
    KeptWorkspace workspace(0, 60);
    const std::string plain = workspace.folder / "library/plain.jpg";
    cv::imwrite(plain, cv::Mat(300, 400, CV_8UC3, cv::Scalar(128, 128, 128)));
    for (KeptCell& cell : workspace.loaded.Mosaic.Cells) {
        cell.File = plain;
    }
    // A fully opaque mask removes the transparent corner, so only strip edges could break the
    // smoothness.
    workspace.loaded.Mask.setTo(cv::Scalar::all(255));
    workspace.Save();
    const std::string output = workspace.folder / "smooth.tif";
    // Tile width 100 gives cells of 100 x 75 and a 600 x 300 poster.
    ASSERT_EQ(RunExport(workspace.Request(100, output)).Problem, "");
    const cv::Mat poster = cv::imread(output, cv::IMREAD_COLOR);
    ASSERT_FALSE(poster.empty());
    // The test takes every 75th row, one cell row at this width, as the edge between two strips.
    const int stripHeight = 75;
    double inside = 0;
    double across = 0;
    for (int y = 1; y < poster.rows; ++y) {
        const double step = MeanDifference(poster.row(y), poster.row(y - 1));
        // Row y is a multiple of 75, so it is compared with the last row of the strip above.
        if (y % stripHeight == 0) {
            across = std::max(across, step);
        } else {
            inside = std::max(inside, step);
        }
    }
    // The largest step across an edge may exceed the largest step inside a strip by half a level
    // at most.
    EXPECT_LE(across, inside + 0.5) << "inside " << inside << ", across " << across;
}

TEST(PrintExport, AMissingPictureIsDrawnFromTheScreenCopyWithAWarning) {
    KeptWorkspace workspace;
    // Removing the picture of cell (2, 1) should produce exactly one warning, and that warning
    // names its file.
    fs::remove(workspace.loaded.Mosaic.Cell(2, 1).File);
    const std::string output = workspace.folder / "poster.tif";
    const ExportOutcome outcome = RunExport(workspace.Request(64, output));
    ASSERT_EQ(outcome.Problem, "");
    ASSERT_EQ(outcome.Warnings.size(), 1u);
    EXPECT_NE(outcome.Warnings[0].find("tile 2-1.jpg"), std::string::npos) << outcome.Warnings[0];
    const cv::Mat poster = cv::imread(output, cv::IMREAD_COLOR);
    cv::Mat cell;
    // At tile width 64, cell (2, 1) sits at x 128, y 48, and is 64 x 48; scaled to 32 x 24, it can
    // be compared with the screen copy at (64, 24).
    cv::resize(poster(cv::Rect(2 * 64, 1 * 48, 64, 48)), cell, {32, 24}, 0, 0, cv::INTER_AREA);
    // The threshold is looser than the 4 used for whole posters, because this cell comes from an
    // enlarged screen copy.
    EXPECT_LT(MeanDifference(cell, workspace.screen(cv::Rect(64, 24, 32, 24))), 6.0);
}

TEST(PrintExport, ACancelledExportLeavesNoFileAndKeepsAnEarlierOne) {
    KeptWorkspace workspace;
    const std::string output = workspace.folder / "poster.tif";
    // Puts earlier content in the output's place; this content must survive the cancel.
    workspace.folder.Write("poster.tif", "an earlier poster");
    ExportProgress progress;
    int strips = 0;
    progress.progress = [&](int done, int) { strips = done; };
    // Cancels once the progress callback has reported two finished strips.
    progress.cancelled = [&] { return strips >= 2; };
    EXPECT_EQ(RunExport(workspace.Request(64, output), progress).Problem, "cancelled");
    EXPECT_EQ(ReadFile(output), "an earlier poster");
    // Cancelling must not leave any of the export's own temporary files in the folder.
    for (const auto& entry : fs::directory_iterator(workspace.folder.path())) {
        EXPECT_FALSE(IsOwnTemporary(entry.path().filename().string())) << entry.path();
    }
}

TEST(ExportCommandLine, BadArgumentsAreRefusedWithStatusTwoAndNothingIsOverwritten) {
    KeptWorkspace workspace;
    const std::string ws = workspace.folder.path();
    // An existing tile picture is used as an output name, to check that tiles are never
    // overwritten.
    const std::string tile = workspace.loaded.Mosaic.Cell(0, 0).File;
    const std::string before = ReadFile(tile);
    // A non-empty folder must be refused as a Deep Zoom target.
    workspace.folder.Write("busy/notes.txt", "mine");
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--tile-width", "64", "--output", ws + "/a.tif"}, "--workspace DIR is needed"},
        {{"--workspace", ws, "--output", ws + "/a.tif"}, "tile width"},
        {{"--workspace", ws, "--tile-width", "6", "--output", ws + "/a.tif"}, "tile width"},
        {{"--workspace", ws, "--tile-width", "x", "--output", ws + "/a.tif"}, "whole number"},
        {{"--workspace", ws, "--tile-width", "64", "--output", ws + "/a.png"}, ".tif"},
        {{"--workspace", ws, "--tile-width", "64"}, "either --output"},
        {{"--workspace", ws, "--tile-width", "64", "--output", tile}, "never overwritten"},
        {{"--workspace", ws, "--deepzoom", ws + "/busy"}, "other files"},
        {{"--workspace", ws + "/nowhere", "--tile-width", "64", "--output", ws + "/a.tif"},
         "no kept mosaic"},
        {{"--workspace", ws, "--tile-width", "64", "--output", ws + "/a.tif", "--dpi", "0"}, "dpi"},
        {{"--workspace", ws, "--colour", "red"}, "unknown option"},
        {{"--workspace"}, "needs a value"},
    };
    // Every case must end with status 2, print its message and the usage text on the error stream,
    // and write nothing to out that the test relies on.
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(ExportCommand(c.arguments, ws, out, err), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("Usage:"), std::string::npos);
    }
    // After all the refusals, the tile is unchanged and no a.tif was created.
    EXPECT_EQ(ReadFile(tile), before);
    EXPECT_FALSE(fs::exists(ws + "/a.tif"));
}

TEST(DeepZoomExport, WritesThePyramidAndAPageThatFindsEachPhoto) {
    KeptWorkspace workspace;
    // A stand-in for the installed viewer script.
    TempFolder program;
    // The test checks that these files are copied into the export, LICENSE.txt among them.
    program.Write("openseadragon/openseadragon.min.js", "/* viewer */");
    program.Write("openseadragon/LICENSE.txt", "licence");
    program.Write("openseadragon/images/home_rest.png", "png");
    ExportRequest request;
    request.Workspace = workspace.folder.path();
    request.DeepZoom = workspace.folder / "zoom";
    request.TileWidth = 100;
    request.ProgramFolder = program.path();
    const ExportOutcome outcome = RunExport(request);
    ASSERT_EQ(outcome.Problem, "");
    // The 600 x 300 size comes from 6 cells of 100 and 4 rows of 75.
    const std::string zoom = request.DeepZoom;
    // 600 x 300: levels 0 (1 x 1) to 10 (the whole size, 3 x 2 tiles of 254).
    EXPECT_TRUE(fs::exists(zoom + "/mosaic.dzi"));
    EXPECT_EQ(cv::imread(zoom + "/mosaic_files/0/0_0.jpg").size(), cv::Size(1, 1));
    // The top level is 10, because 2 to the power 10 is 1024, the first power of two not below
    // 600.
    EXPECT_TRUE(fs::exists(zoom + "/mosaic_files/10/2_1.jpg"));
    EXPECT_FALSE(fs::exists(zoom + "/mosaic_files/11"));
    EXPECT_EQ(ReadFile(zoom + "/openseadragon/LICENSE.txt"), "licence");
    const std::string page = ReadFile(zoom + "/index.html");
    EXPECT_NE(page.find("width: 600, height: 300"), std::string::npos);
    // Photo cells are findable by file name; (1, 2) holds one, at 100 x 75 per cell.
    EXPECT_NE(page.find("[\"tile 1-2.jpg\",100,150,100,75]"), std::string::npos);
    // Cell (1, 1) gives (1 + 1) % 3 == 2, so it is a rendered library tile and must not be listed.
    EXPECT_EQ(page.find("tile 1-1.jpg"), std::string::npos);  // a library tile
    // The page must not contain "http" anywhere, so it uses only the copied viewer files.
    EXPECT_EQ(page.find("http"), std::string::npos);
    // Exporting into the same folder again replaces the earlier export.
    EXPECT_EQ(RunExport(request).Problem, "");
}

}  // namespace
}  // namespace tesselux
