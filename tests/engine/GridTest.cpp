/*
 * Checks the arithmetic that turns grid controls and a source size into a cell grid, plus the
 * source-picture helpers that feed it: blur, transparency mask and per-cell visibility.
 * ComputeGrid derives cell height, row count and mosaic size; CheckGrid and GridLimitProblem
 * explain why a grid is refused. Cells are numbered from 1, column by column, and ColumnOf, RowOf,
 * Index and the visibility vector all share that numbering. Each test builds its own inputs;
 * nothing is shared between them.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixtures.h"
#include "engine/placement/CellGrid.h"
#include "engine/render/SourcePicture.h"

namespace tesselux {
namespace {

TEST(CellGridTest, GridFormulas) {
    struct Case {
        GridControls controls;
        int sourceWidth, sourceHeight;
        int cellHeight, rows, mosaicWidth, mosaicHeight;
    };
    // Worked from the first case: 40 columns of 24 px give a 960 px width; 40 × 768 / 1024 = 30
    // rows of 24 px give 720. A non-square shape bar changes the cell height first, and the rows
    // scale by width over height.
    const Case cases[] = {
        {{24, 40, 100}, 1024, 768, 24, 30, 960, 720},
        {{24, 40, 75}, 1024, 768, 32, 22, 960, 704},        // 40 * 768 / 1024 * 24 / 32 = 22.5
        {{48, 40, 134}, 1600, 1200, 36, 40, 1920, 1440},    // 48 / 1.34 = 35.8
        {{48.5, 40, 100}, 1000, 1000, 48, 40, 1920, 1920},  // round(48.5) = 48
        {{96, 96, 56}, 1000, 3000, 171, 162, 9216, 27702},
    };
    for (const Case& c : cases) {
        const auto grid = ComputeGrid(c.controls, ShapeRatioOf(c.controls.ShapeBar), c.sourceWidth,
                                      c.sourceHeight);
        ASSERT_TRUE(grid.has_value());
        EXPECT_EQ(grid->CellHeight, c.cellHeight) << c.controls.ShapeBar;
        EXPECT_EQ(grid->Rows, c.rows) << c.controls.ShapeBar;
        EXPECT_EQ(grid->MosaicWidth, c.mosaicWidth);
        EXPECT_EQ(grid->MosaicHeight, c.mosaicHeight);
    }
    // A zero-sized source yields no grid rather than a division by zero.
    EXPECT_FALSE(ComputeGrid({}, 0.75f, 0, 0).has_value());
}

TEST(CellGridTest, CellIndexIsColumnMajor) {
    CellGrid grid;
    grid.Columns = 4;
    grid.Rows = 30;
    // With 30 rows, cell 30 is the bottom of column 0 and cell 31 opens column 1; Index maps back
    // to the same 1-based number.
    EXPECT_EQ(grid.ColumnOf(30), 0);
    EXPECT_EQ(grid.RowOf(30), 29);
    EXPECT_EQ(grid.ColumnOf(31), 1);
    EXPECT_EQ(grid.RowOf(31), 0);
    EXPECT_EQ(grid.Index(1, 0), 31);
}

TEST(CellGridTest, MoreThan7500CellsAreRefusedWithTheCount) {
    // 96 columns on a 96-wide source make one-pixel-per-column cells, so the row count follows the
    // source height directly.
    const auto fits = ComputeGrid({24, 96, 100}, 1.0f, 96, 78);  // 96 x 78 = 7488
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ(GridLimitProblem(*fits), "");
    const auto tooMany = ComputeGrid({24, 96, 100}, 1.0f, 96, 79);  // 96 x 79 = 7584
    ASSERT_TRUE(tooMany.has_value());
    const std::string problem = GridLimitProblem(*tooMany);
    EXPECT_NE(problem.find("96 x 79 = 7584 cells"), std::string::npos) << problem;
    EXPECT_NE(problem.find("7500"), std::string::npos) << problem;
}

TEST(CellGridTest, ExtremeSourcesAreRefusedWithTheirCause) {
    // Before the sizes were computed in 64 bits these wrapped: a negative
    // mosaic height, a negative cell count that slipped past the limit, or
    // terabytes asked of the allocator.
    struct Case {
        int width, height;
        GridFault fault;
        const char* says;
    };
    const Case cases[] = {
        {1, 300000, GridFault::FarTooTall, "far too thin and tall"},
        {1, 466034, GridFault::FarTooTall, "far too thin and tall"},
        {1, 500000, GridFault::FarTooTall, "far too thin and tall"},
        {1, 2147483647, GridFault::FarTooTall, "far too thin and tall"},
        {500000, 1, GridFault::NoRows, "far too wide and low"},
        {100, 700, GridFault::TooManyCells, "more than the limit of 7500"},
        {0, 100, GridFault::NoSource, "No source picture is loaded."},
    };
    for (const Case& c : cases) {
        // Only TooManyCells still carries a grid, so the message can quote the actual cell count;
        // every other fault stops before a grid exists.
        const GridCheck check = CheckGrid({48, 40, 75}, 0.75f, c.width, c.height);
        EXPECT_EQ(check.fault, c.fault) << c.width << " x " << c.height;
        EXPECT_NE(check.problem.find(c.says), std::string::npos) << check.problem;
        EXPECT_EQ(check.grid.has_value(), c.fault == GridFault::TooManyCells) << c.height;
    }
    const GridCheck fine = CheckGrid({48, 40, 75}, 0.75f, 1600, 1200);
    EXPECT_EQ(fine.fault, GridFault::None);
    EXPECT_EQ(fine.problem, "");
}

TEST(CellGridTest, SizeLabels) {
    // Keys 126 to 128 give the shape words; any other key gives the size prefix.
    const TextLookup text = [](int key) {
        return key == 126   ? "Square"
               : key == 127 ? "Portrait"
               : key == 128 ? "Landscape"
                            : "Mosaic size (pixels):";
    };
    EXPECT_EQ(ShapeLabel(134, text), "Landscape 4:3");
    // Only exact bars get a ratio name: 133 is shown as a decimal, with the chosen separator.
    EXPECT_EQ(ShapeLabel(133, text), "Landscape 1.33");
    EXPECT_EQ(ShapeLabel(100, text), "Square 1:1");
    EXPECT_EQ(ShapeLabel(75, text), "Portrait 3:4");
    EXPECT_EQ(ShapeLabel(90, text), "Portrait 0.90");
    EXPECT_EQ(ShapeLabel(90, text, ','), "Portrait 0,90");
    EXPECT_EQ(ShapeLabel(99, text, ','), "Portrait 0,99");
    EXPECT_EQ(ShapeLabel(56, text), "Portrait 9:16");
    EXPECT_EQ(ShapeLabel(178, text), "Landscape 16:9");
    const auto grid = ComputeGrid({24, 40, 100}, 1.0f, 1024, 768);
    EXPECT_EQ(MosaicSizeLabel(*grid, text), "Mosaic size (pixels): 960 x 720");
}

TEST(CellGridTest, StartTileFitsNinetyFivePercent) {
    CellGrid square;
    square.CellWidth = square.CellHeight = 24;
    // The tile is 95% of the mosaic side scaled by the percentage: 720 × 0.95 = 684, and at 20%
    // 136.8 rounds to 137.
    EXPECT_EQ(ComputeStartTile(720, 720, square, 100).Width, 684);
    EXPECT_EQ(ComputeStartTile(720, 720, square, 100).Height, 684);
    EXPECT_EQ(ComputeStartTile(720, 720, square, 20).Width, 137);  // 136.8
    EXPECT_EQ(ComputeStartTile(720, 720, square, 20).Height, 137);

    CellGrid portrait;  // 3:4 tiles on a wide mosaic: the height limits
    portrait.CellWidth = 48;
    portrait.CellHeight = 64;
    // 1920 × 0.95 leaves 1824 of width, far more than the 3:4 tile needs, so the height bound of
    // 1472 × 0.95 decides.
    const StartTile wide = ComputeStartTile(1920, 1472, portrait, 100);
    EXPECT_EQ(wide.Height, 1398);  // round(1398.4)
    EXPECT_EQ(wide.Width, 1048);   // 1398 * 48 / 64 = 1048.5, to even
    EXPECT_EQ(ComputeStartTile(0, 0, portrait, 100).Width, 0);
}

TEST(SourcePictureTest, BlurWeightsAndEdgeDivisors) {
    // A row of 21 pixels, one bright: every output is the weighted share of
    // it, truncated; near the edge only the weights inside count.
    for (const bool alongRows : {true, false}) {
        // The one-row and one-column shapes run each blur direction on its own; a single index
        // addresses either shape.
        cv::Mat line(alongRows ? 1 : 21, alongRows ? 21 : 1, CV_8UC4, cv::Scalar::all(0));
        line.at<cv::Vec4b>(9) = cv::Vec4b(255, 255, 255, 255);
        BlurSource(line);
        // The weights are (10 − offset)², from 100 down to 0 at offset 10, summing to 670 over the
        // full window.
        EXPECT_EQ(line.at<cv::Vec4b>(9)[0], 38);   // 100 * 255 / 670 = 38.06
        EXPECT_EQ(line.at<cv::Vec4b>(10)[3], 30);  // 81 * 255 / 670 = 30.8
        // At pixel 5 the window loses offsets 6 to 9 on the left, 30 of weight, leaving the
        // divisor 640.
        EXPECT_EQ(line.at<cv::Vec4b>(5)[1], 14);   // 36 * 255 / 640 = 14.3
        EXPECT_EQ(line.at<cv::Vec4b>(0)[2], 0);    // 1 * 255 / 385
        EXPECT_EQ(line.at<cv::Vec4b>(19)[2], 0);   // offset 10 weighs 0
        EXPECT_EQ(line.at<cv::Vec4b>(18)[2], 0);   // 1 * 255 / 530 = 0.48
        EXPECT_EQ(line.at<cv::Vec4b>(17)[2], 1);   // 4 * 255 / 579 = 1.76
    }
    // A plain picture keeps its colour up to the edges.
    cv::Mat plain(30, 40, CV_8UC4, cv::Scalar(10, 200, 77, 255));
    BlurSource(plain);
    EXPECT_EQ(cv::norm(plain, cv::Mat(30, 40, CV_8UC4, cv::Scalar(10, 200, 77, 255)), cv::NORM_INF),
              0);
}

TEST(SourcePictureTest, TransparentCornerMakesItsCellsInvisible) {
    cv::Mat picture(60, 80, CV_8UC4, cv::Scalar(0, 0, 255, 255));
    picture(cv::Rect(0, 0, 40, 30)).setTo(cv::Scalar(0, 0, 255, 0));
    cv::Mat mask;
    // The top-left quarter is fully transparent, so its mask pixels turn black and opaque ones
    // white.
    ASSERT_TRUE(ExtractMask(picture, mask));
    EXPECT_EQ(mask.at<cv::Vec4b>(0, 0), cv::Vec4b(0, 0, 0, 255));
    EXPECT_EQ(mask.at<cv::Vec4b>(59, 79), cv::Vec4b(255, 255, 255, 255));

    CellGrid grid;
    grid.Columns = 4;
    grid.Rows = 4;
    // On a 4 × 4 grid each cell covers 20 × 15 pixels, so exactly the four cells in the top-left
    // quarter fall inside the transparent corner.
    const std::vector<unsigned char> visible = ComputeCellVisible(mask, grid);
    for (int k = 1; k <= 16; ++k) {
        const bool corner = grid.ColumnOf(k) < 2 && grid.RowOf(k) < 2;
        EXPECT_EQ(visible[k], corner ? 0 : 1) << k;
    }

    cv::Mat opaque;
    // A picture with no alpha yields false, yet the mask is still filled, all 255 and of the
    // picture's size.
    EXPECT_FALSE(ExtractMask(testing::Solid(8, 6, {1, 2, 3}), opaque));
    EXPECT_EQ(opaque.size(), cv::Size(8, 6));
    EXPECT_EQ(cv::countNonZero(opaque.reshape(1) != 255), 0);
}

}  // namespace
}  // namespace tesselux
