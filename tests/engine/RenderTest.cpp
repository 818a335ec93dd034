/*
 * Tests for building and finishing a mosaic. The fixture measures a library of six plain JPEG
 * pictures and prepares a source of four plain quarters; each test loads a source, sets options,
 * runs BuildMosaic and checks the plan, the placed-tile records and the bitmaps it leaves in the
 * state. Separate tests pin tinting (colorize, the original blend, transparency over the
 * background), automatic level correction, mask blocks, tile frames and the tile cache. The
 * library and the bitmaps are set up before Load fills the source mask and bitmap, which Build
 * then reads.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgproc.hpp>

#include "common/Random.h"
#include "common/Rounding.h"
#include "engine/EngineFixtures.h"
#include "engine/library/Library.h"
#include "engine/placement/MosaicBuilder.h"
#include "engine/render/Colour.h"
#include "engine/render/Finishing.h"
#include "engine/render/PictureOps.h"
#include "engine/render/SourcePicture.h"
#include "engine/render/TileFrame.h"
#include "engine/render/TileRender.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::EnglishTexts;
using testing::RecordingReporter;
using testing::Solid;
using testing::TempFolder;
using testing::WriteJpeg;

// NORM_INF is the largest difference of any single channel; 0 means the pictures are identical.
double MaxDifference(const cv::Mat& a, const cv::Mat& b) { return cv::norm(a, b, cv::NORM_INF); }

// A small library of plain JPEG pictures and a source picture.
class MosaicBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_ / "library");
        // Distinct green levels, so each quarter's own colour is among its
        // candidates.
        const cv::Vec3b colours[] = {{0, 10, 220}, {0, 200, 0},     {220, 40, 0},
                                     {90, 90, 90}, {230, 230, 230}, {0, 160, 200}};
        int i = 0;
        for (const cv::Vec3b& colour : colours) {
            // The pictures are named p0 to p5, since i is read before it is incremented; each is a
            // 40 x 40 solid.
            WriteJpeg(folder_ / ("library/p" + std::to_string(i++) + ".jpg"),
                      Solid(40, 40, colour));
        }
        LibrarySettings settings;
        settings.LibraryFolder = folder_ / "library";
        settings.CellSize = 8;
        // A failed assertion in SetUp stops the test before its body runs.
        ASSERT_TRUE(MeasureLibrary(library_, settings, reporter_, EnglishTexts()));

        // With these grid settings the 160 x 120 source gives 16 x 12 cells of 8 pixels, as the
        // first test checks.
        settings_.Grid = {8, 16, 100};
        settings_.Placement.Engine = ColourEngine::KeepOriginal;
        // Zero colorize and original leave tiles untinted (see the TintTest below), so pixel
        // checks see the library colours.
        settings_.Finish.Tint.Colorize = 0;
        settings_.Finish.Tint.Original = 0;
        // Later read back from the mosaic in BGR order as (255, 0, 0).
        settings_.Finish.Tint.BackColour = 0x00FF0000;  // blue
        bitmaps_.Create();
        // Four plain quarters: red, green, blue, gray.
        cv::Mat source(120, 160, CV_8UC4, cv::Scalar(0, 10, 220, 255));
        source(cv::Rect(80, 0, 80, 60)).setTo(cv::Scalar(0, 200, 0, 255));
        source(cv::Rect(0, 60, 80, 60)).setTo(cv::Scalar(220, 40, 0, 255));
        source(cv::Rect(80, 60, 80, 60)).setTo(cv::Scalar(90, 90, 90, 255));
        source_ = source;
    }

    void Load(const cv::Mat& picture) {
        // The mask is taken from the four-channel picture; the source bitmap keeps only three
        // channels.
        ExtractMask(picture, bitmaps_.SourceMask);
        bitmaps_.SourceBitmap = To24Bit(picture);
    }

    BuildResult Build() {
        const BuildServices services{random_, reporter_, nullptr, nullptr, 2};
        // BuildMosaic writes its results into state_ and bitmaps_, which the tests then inspect.
        return BuildMosaic(settings_, library_, bitmaps_, state_, services);
    }

    TempFolder folder_;
    LibraryRecords library_;
    RecordingReporter reporter_;
    MosaicSettings settings_;
    WorkingBitmaps bitmaps_;
    MosaicState state_;
    RandomGenerator random_{3};
    cv::Mat source_;
};

TEST_F(MosaicBuildTest, MosaicShowsTheMatchingTilesAndRecordsThem) {
    Load(source_);
    ASSERT_TRUE(Build().ok);
    const CellGrid& grid = state_.Plan.Grid;
    EXPECT_EQ(grid.Columns, 16);
    EXPECT_EQ(grid.Rows, 12);
    // 16 x 8 = 128 and 12 x 8 = 96, so the mosaic is smaller than the 160 x 120 source.
    EXPECT_EQ(state_.Mosaic.size(), cv::Size(128, 96));
    // The red quarter is tiled with the red picture.
    const cv::Vec3b redTile = state_.Mosaic.at<cv::Vec3b>(4, 4);
    EXPECT_LT(cv::norm(cv::Vec3i(redTile) - cv::Vec3i(0, 10, 220), cv::NORM_INF), 6);
    // Entries in picture order, each cell once, with its file.
    std::set<int> cells;
    // PlacedTiles is indexed from 1 in render order, so entry m must name the file of
    // RenderPicture[m]. Its Index, X and Y must agree with the grid.
    for (int m = 1; m <= grid.CellCount(); ++m) {
        const TPlaced& entry = state_.PlacedTiles[static_cast<size_t>(m)];
        cells.insert(entry.Index);
        EXPECT_EQ(entry.X, grid.ColumnOf(entry.Index));
        EXPECT_EQ(entry.Y, grid.RowOf(entry.Index));
        EXPECT_EQ(entry.Tile, library_.LibraryFiles[static_cast<size_t>(
                                  state_.Plan.RenderPicture[static_cast<size_t>(m)])]);
        EXPECT_FALSE(entry.Alpha);
    }
    EXPECT_EQ(cells.size(), static_cast<size_t>(grid.CellCount()));
    // The kept InitialMosaic copy must equal the mosaic shown.
    EXPECT_EQ(MaxDifference(bitmaps_.InitialMosaic, state_.Mosaic), 0);
    EXPECT_EQ(state_.Start.Height, 91);  // round(0.95 * 96)
    // After the build, the source mask has the mosaic's size rather than the source's.
    EXPECT_EQ(bitmaps_.SourceMask.size(), state_.Mosaic.size());
}

TEST_F(MosaicBuildTest, NoMosaicEqualsTheStretchedSource) {
    Load(source_);
    settings_.Render = RenderMode::NoMosaic;
    ASSERT_TRUE(Build().ok);
    // NoMosaic places no tiles: the result must equal the stretched source pixel for pixel.
    EXPECT_EQ(MaxDifference(state_.Mosaic, StretchSource(bitmaps_.SourceBitmap, state_.Plan.Grid)),
              0);
}

TEST_F(MosaicBuildTest, ScrambleShowsCellsOfTheSource) {
    Load(source_);
    settings_.Render = RenderMode::Scramble;
    ASSERT_TRUE(Build().ok);
    const cv::Vec3b plain[] = {{0, 10, 220}, {0, 200, 0}, {220, 40, 0}, {90, 90, 90}};
    for (int k = 1; k <= state_.Plan.Grid.CellCount(); ++k) {
        // Each cell centre (row x 8 + 4, column x 8 + 4) must show exactly one of the four source
        // colours. Exact equality holds because the pixels come from the uncompressed source, not
        // from JPEG tiles.
        const cv::Vec3b pixel = state_.Mosaic.at<cv::Vec3b>(state_.Plan.Grid.RowOf(k) * 8 + 4,
                                                            state_.Plan.Grid.ColumnOf(k) * 8 + 4);
        EXPECT_TRUE(std::find(std::begin(plain), std::end(plain), pixel) != std::end(plain)) << k;
    }
}

TEST_F(MosaicBuildTest, TransparentCornerGivesBackgroundCells) {
    cv::Mat picture = source_.clone();
    // Alpha 0 on the 40 x 30 top-left corner. Scaled by 0.8 to the 128 x 96 mosaic, that is 32 x
    // 24 pixels, which is 4 x 3 cells of 8.
    picture(cv::Rect(0, 0, 40, 30)).setTo(cv::Scalar(0, 10, 220, 0));
    Load(picture);
    ExtractMask(picture, bitmaps_.SourceMask);
    ASSERT_TRUE(Build().ok);
    // Cell 1 lies in the transparent corner; the cell in column 5, row 0 lies past it and stays
    // visible.
    EXPECT_EQ(state_.Plan.CellVisible[1], 0);
    EXPECT_EQ(state_.Plan.CellVisible[state_.Plan.Grid.Index(5, 0)], 1);
    // A transparent cell shows the background colour from the fixture.
    EXPECT_EQ(state_.Mosaic.at<cv::Vec3b>(2, 2), cv::Vec3b(255, 0, 0));  // the background
    int transparent = 0;
    for (int m = 1; m <= state_.Plan.Grid.CellCount(); ++m) {
        transparent += state_.PlacedTiles[static_cast<size_t>(m)].Alpha ? 1 : 0;
    }
    // The 4 x 3 cells of the corner are the only ones recorded with Alpha.
    EXPECT_EQ(transparent, 4 * 3);
}

TEST_F(MosaicBuildTest, GridOverTheLimitIsRefused) {
    // A 2000 x 100 source with these grid settings gives a grid far over the limit. The build must
    // refuse it, name 7500 in its problem and log the size it would have had.
    Load(cv::Mat(2000, 100, CV_8UC3, cv::Scalar::all(9)));
    settings_.Grid = {24, 96, 100};
    const BuildResult result = Build();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.problem.find("7500"), std::string::npos);
    EXPECT_TRUE(reporter_.Logged("Warning: The mosaic would have 96 x 1920"));
}

TEST_F(MosaicBuildTest, MissingFileKeepsThePreviousTile) {
    Load(source_);
    // The red quarter's picture now points to a file that does not exist.
    library_.LibraryFiles[1] = folder_ / "library/gone.jpg";  // the red picture
    ASSERT_TRUE(Build().ok);
    // The red cells come first in the list (picture 1): no tile yet, black.
    EXPECT_EQ(state_.Mosaic.at<cv::Vec3b>(4, 4), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(state_.PlacedTiles[1].Tile, folder_ / "library/gone.jpg");
}

TEST_F(MosaicBuildTest, ClearPreparesTheFillOrders) {
    Load(source_);
    settings_.Clear = true;
    settings_.RebuildIndex = 2;
    settings_.Placement.Engine = ColourEngine::FullyRandomized;
    ASSERT_TRUE(Build().ok);
    // RandomFillCount covers all 16 x 12 = 192 cells, and after the clear the first entry names no
    // file.
    EXPECT_EQ(state_.Orders.RandomFillCount, 16 * 12);
    EXPECT_EQ(state_.PlacedTiles[1].Tile, "");
    // 16 x 12 in blocks of 3: 5 x 4 regular, 4 on the right edge, the corner.
    EXPECT_EQ(state_.Orders.RebuildLastIndex, 24);
}

// With Colorize and Original at 0, finishing must leave every pixel alone, even with transparency
// 1 and a mask whose first pixel is black. The 5 x 5 mask must still be resized to the mosaic's 30
// x 20.
TEST(TintTest, ZeroColorizeAndOriginalLeaveTheMosaicAlone) {
    cv::Mat mosaic(20, 30, CV_8UC3);
    cv::randu(mosaic, 0, 256);
    const cv::Mat before = mosaic.clone();
    cv::Mat mask(5, 5, CV_8UC4, cv::Scalar::all(255));
    mask.at<cv::Vec4b>(0, 0) = cv::Vec4b(0, 0, 0, 255);
    const cv::Mat blurred(20, 30, CV_8UC4, cv::Scalar(0, 0, 255, 255));
    FinishSettings settings;
    settings.Tint.Colorize = 0;
    settings.Tint.Original = 0;
    settings.Tint.Transparency = 1;
    CellGrid grid;
    grid.CellWidth = grid.CellHeight = 10;
    cv::Mat initial;
    StartTile start;
    FinishMosaic(mosaic, mask, blurred, grid, settings, initial, start);
    EXPECT_EQ(MaxDifference(mosaic, before), 0);
    EXPECT_EQ(mask.size(), mosaic.size());
    // round(0.95 x 20) = 19, the same relation as 91 = round(0.95 x 96) in the build test.
    EXPECT_EQ(start.Height, 19);
}

// Colorize 80 mixes 80 % of the source colour with the tile. White and black keep their lightness
// of 1 and 0, whatever the hue, so they come out unchanged. Gray 128 takes the mix's hue and
// saturation: 0.8 x 255 + 0.2 x 128 = 229.6 gives 230, and 0.2 x 128 = 25.6 gives 26.
TEST(TintTest, ColorizeKeepsLightnessAndTakesTheMixedHue) {
    cv::Mat tile(1, 3, CV_8UC3);
    tile.at<cv::Vec3b>(0, 0) = {255, 255, 255};
    tile.at<cv::Vec3b>(0, 1) = {0, 0, 0};
    tile.at<cv::Vec3b>(0, 2) = {128, 128, 128};
    const cv::Mat mask(1, 3, CV_8UC4, cv::Scalar::all(255));
    const cv::Mat source(1, 3, CV_8UC4, cv::Scalar(0, 0, 255, 255));  // pure red
    TintSettings settings;
    settings.Colorize = 80;
    settings.Original = 0;
    TintTile(tile, 0, 0, mask, source, settings);
    EXPECT_EQ(tile.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(tile.at<cv::Vec3b>(0, 1), cv::Vec3b(0, 0, 0));
    // Mix 0.8 red + 0.2 gray 128 = (230, 26, 26): hue 0, saturation of the
    // mix, lightness of the gray tile (128 / 255).
    const Hsl mix = ToHsl(230, 26, 26);
    int red = 0;
    int green = 0;
    int blue = 0;
    FromHsl({mix.h, mix.s, 128 / 255.0}, red, green, blue);
    // FromHsl returns red, green and blue, while the tile is BGR, so the expected pixel lists them
    // in reverse.
    EXPECT_EQ(
        tile.at<cv::Vec3b>(0, 2),
        cv::Vec3b(static_cast<uchar>(blue), static_cast<uchar>(green), static_cast<uchar>(red)));
    // A loose check that the gray pixel has clearly turned red.
    EXPECT_GT(red, 200);
    EXPECT_LT(green, 60);
}

// The first pixel is opaque: 204 / 255 of the black tile and 51 / 255 of the white source give 51.
// The second pixel's mask is 100, not opaque, so Original is skipped. Transparency 2 puts 100 /
// 255 of the tile over the red background, and only the red channel moves from 0.
TEST(TintTest, OriginalAndTransparencyFollowTheMask) {
    cv::Mat tile(1, 2, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat mask(1, 2, CV_8UC4, cv::Scalar::all(255));
    mask.at<cv::Vec4b>(0, 1) = cv::Vec4b(100, 100, 100, 255);
    const cv::Mat source(1, 2, CV_8UC4, cv::Scalar(255, 255, 255, 255));
    TintSettings settings;
    settings.Colorize = 0;
    settings.Original = 20;  // weight round(255 - 51) = 204 for the tile
    settings.Transparency = 2;
    settings.BackColour = 0x0000FF;  // red background
    TintTile(tile, 0, 0, mask, source, settings);
    EXPECT_EQ(tile.at<cv::Vec3b>(0, 0), cv::Vec3b(51, 51, 51));
    // Not opaque: no Original, but 100 / 255 of the tile over the background.
    EXPECT_EQ(tile.at<cv::Vec3b>(0, 1), cv::Vec3b(0, 0, Blend(0, 255, 100)));
}

// A 3 x 3 tile at (2, 2) on a 4 x 4 source reaches column and row 4, outside the source. Those
// pixels read the last column and row, so tile pixels (1, 1) and (2, 2) both take source pixel (3,
// 3). Tile pixel (0, 0) reads the black source pixel (2, 2) and stays black.
TEST(TintTest, TileBeyondTheMosaicTakesTheLastColumnAndRow) {
    cv::Mat source(4, 4, CV_8UC4, cv::Scalar(0, 0, 0, 255));
    source.at<cv::Vec4b>(3, 3) = cv::Vec4b(200, 100, 50, 255);
    const cv::Mat mask(4, 4, CV_8UC4, cv::Scalar::all(255));
    cv::Mat tile(3, 3, CV_8UC3, cv::Scalar(0, 0, 0));
    TintSettings settings;
    settings.Colorize = 0;
    settings.Original = 80;  // weight round(255 - 204) = 51
    TintTile(tile, 2, 2, mask, source, settings);
    EXPECT_EQ(tile.at<cv::Vec3b>(2, 2), tile.at<cv::Vec3b>(1, 1));
    EXPECT_EQ(tile.at<cv::Vec3b>(2, 2),
              cv::Vec3b(Blend(0, 200, 51), Blend(0, 100, 51), Blend(0, 50, 51)));
    EXPECT_EQ(tile.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
}

// A tile anywhere on the mosaic, up to its edges, is tinted as
// the same area of the whole mosaic is; a 1-channel mask reads as its 32-bit
// form. The tile reads only its own part of the reference bitmaps.
TEST(TintTest, ATileIsTintedAsItsAreaOfTheMosaic) {
    RandomGenerator random;
    random.Seed(5);
    cv::Mat mosaic(30, 40, CV_8UC3);
    cv::Mat source(30, 40, CV_8UC4);
    cv::Mat grayMask(30, 40, CV_8UC1, cv::Scalar(255));
    // The right ten columns of the mask are 90, not opaque. The second area, columns 28 to 39 and
    // rows 20 to 29, crosses that boundary and reaches both the right and bottom edges.
    grayMask(cv::Rect(30, 0, 10, 30)).setTo(90);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            mosaic.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(random.Random(256)),
                                                   static_cast<uchar>(random.Random(256)),
                                                   static_cast<uchar>(random.Random(256)));
            source.at<cv::Vec4b>(y, x) = cv::Vec4b(static_cast<uchar>(random.Random(256)),
                                                   static_cast<uchar>(random.Random(256)),
                                                   static_cast<uchar>(random.Random(256)), 255);
        }
    }
    cv::Mat mask;
    // The four-channel form of the same mask, so each area is tinted once with each form.
    cv::cvtColor(grayMask, mask, cv::COLOR_GRAY2BGRA);
    TintSettings settings;
    settings.Colorize = 30;
    settings.Original = 20;
    settings.Transparency = 1;
    settings.BackColour = 0x00204060;
    cv::Mat whole = mosaic.clone();
    // The whole mosaic tinted in one call is the reference for every area.
    TintMosaic(whole, mask, source, settings);
    for (const cv::Rect area : {cv::Rect(8, 6, 10, 12), cv::Rect(28, 20, 12, 10)}) {
        for (const cv::Mat& tileMask : {mask, grayMask}) {
            // Each tile is cut from the untinted mosaic, so every run starts from the same pixels.
            cv::Mat tile = mosaic(area).clone();
            TintTile(tile, area.x, area.y, tileMask, source, settings);
            EXPECT_EQ(cv::norm(tile, whole(area), cv::NORM_INF), 0.0) << area;
        }
    }
}

// Only two levels are present, 150 on the left half and 100 on the right. With these settings they
// are stretched to the full range: column 0 becomes white and column 39 black.
TEST(TintTest, AutomaticCorrectionStretchesTheLevels) {
    cv::Mat dull(40, 40, CV_8UC3, cv::Scalar(100, 100, 100));
    dull(cv::Rect(0, 0, 20, 40)).setTo(cv::Scalar(150, 150, 150));
    AdjustLumSatHistogram(dull, 0.1, 0.3);
    EXPECT_EQ(dull.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(dull.at<cv::Vec3b>(0, 39), cv::Vec3b(0, 0, 0));
}

TEST(MaskBlockLayerTest, CountsOpaquePixelsAndTintsTheRest) {
    CellGrid grid;
    grid.CellWidth = 4;
    grid.CellHeight = 3;
    // An 8 x 6 mask, two cells across and two down, whose left two columns are gray 60 and not
    // opaque.
    cv::Mat mask(6, 8, CV_8UC4, cv::Scalar::all(255));
    mask(cv::Rect(0, 0, 2, 6)).setTo(cv::Scalar(60, 60, 60, 255));
    cv::Mat layer(6, 8, CV_8UC4, cv::Scalar::all(7));
    // Blocks of 2 x 2 cells at (0, 0): the whole mask.
    EXPECT_EQ(MaskBlockLayer(layer, 0, 0, 1, grid, mask, 0x00112233), 6 * 6);
    EXPECT_EQ(layer.at<cv::Vec4b>(0, 0), cv::Vec4b(0x11, 0x22, 0x33, 60));
    EXPECT_EQ(layer.at<cv::Vec4b>(0, 5), cv::Vec4b::all(7));
    // A block reaching past the mosaic counts its outside as transparent.
    cv::Mat small(3, 4, CV_8UC4, cv::Scalar::all(7));
    // A one-cell layer at (6, 3) covers mask columns 6 to 9 and rows 3 to 5. Only columns 6 and 7
    // lie inside, giving 2 x 3 opaque pixels, and pixel (0, 3) outside gets alpha 0.
    EXPECT_EQ(MaskBlockLayer(small, 6, 3, 0, grid, mask, 0), 2 * 3);
    EXPECT_EQ(small.at<cv::Vec4b>(0, 3)[3], 0);
}

TEST(TileFrameTest, BuiltInPicturesAreSoftGrayWithAWhiteCentre) {
    for (const int thickness : {8, 16, 20, 24}) {
        const cv::Mat picture = BuiltInFramePicture(thickness);
        // The picture is three slices of the given thickness in each direction, and the centre
        // slice must be pure white.
        ASSERT_EQ(picture.size(), cv::Size(3 * thickness, 3 * thickness));
        const cv::Mat centre = picture(cv::Rect(thickness, thickness, thickness, thickness));
        // reshape(1) views the channels as one, so every channel of the centre must be 255.
        EXPECT_EQ(cv::countNonZero(centre.reshape(1) != 255), 0);
        const cv::Vec3b edge = picture.at<cv::Vec3b>(0, 3 * thickness / 2);
        EXPECT_EQ(edge[0], edge[1]);
        EXPECT_LT(edge[0], 220);
        EXPECT_GT(edge[0], 80);
    }
    // Thickness 0 gives a 24 x 24 picture, the same size as thickness 8; thickness 4 gives none.
    EXPECT_EQ(BuiltInFramePicture(0).size(), cv::Size(24, 24));
    EXPECT_TRUE(BuiltInFramePicture(4).empty());
}

TEST(TileFrameTest, NineSliceAndWhiteBorders) {
    cv::Mat framed;
    int border = -1;
    // With first argument 5 the frame is plain white with a 4-pixel border and has the requested
    // size.
    EXPECT_EQ(BuildTileFrame(5, {100, 80}, "", framed, border).problem, "");
    EXPECT_EQ(border, 4);
    EXPECT_EQ(framed.size(), cv::Size(100, 80));
    EXPECT_EQ(cv::countNonZero(framed.reshape(1) != 255), 0);  // a plain white border

    BuildTileFrame(2, {100, 80}, "", framed, border);
    EXPECT_EQ(border, 20);
    const cv::Mat picture = BuiltInFramePicture(20);
    // The bottom-right 20 x 20 corner of the frame equals the built-in picture's corner slice at
    // (40, 40), so corners are copied at their own size.
    EXPECT_EQ(MaxDifference(framed(cv::Rect(80, 60, 20, 20)), picture(cv::Rect(40, 40, 20, 20))),
              0);
    EXPECT_EQ(framed.at<cv::Vec3b>(40, 50), cv::Vec3b(255, 255, 255));
    // The middle of the frame's top edge equals the middle of the picture's top slice; the frame's
    // centre is white.
    EXPECT_EQ(framed.at<cv::Vec3b>(0, 50), picture.at<cv::Vec3b>(0, 30));

    BuildTileFrame(2, {0, 0}, "", framed, border);
    EXPECT_EQ(border, 0);
}

TEST(TileFrameTest, CustomFrameThicknessFromItsBlackInterior) {
    TempFolder folder;
    cv::Mat custom(90, 90, CV_8UC3, cv::Scalar(90, 60, 30));
    // A 90 x 90 frame with a black 62 x 62 interior starting at offset 14; the expected border is
    // 15.
    custom(cv::Rect(14, 14, 62, 62)).setTo(cv::Scalar(0, 0, 0));
    cv::imwrite(folder / "frame.png", custom);
    cv::Mat framed;
    int border = 0;
    EXPECT_EQ(BuildTileFrame(8, {200, 150}, folder / "frame.png", framed, border).problem, "");
    EXPECT_EQ(border, 15);
    EXPECT_EQ(framed.at<cv::Vec3b>(0, 0), cv::Vec3b(90, 60, 30));

    const cv::Mat before = framed.clone();
    EXPECT_NE(BuildTileFrame(8, {200, 150}, folder / "missing.png", framed, border).problem, "");
    // A missing file gives a problem and border 0 and leaves the previous frame bitmap untouched.
    EXPECT_EQ(border, 0);
    EXPECT_EQ(MaxDifference(framed, before), 0);
}

TEST(TileCacheTest, ReplacedFileIsReadAgain) {
    TempFolder folder;
    WriteJpeg(folder / "a.jpg", Solid(64, 64, {0, 0, 200}));
    CellGrid grid;
    grid.CellWidth = 12;
    grid.CellHeight = 16;
    // 12 / 16 = 0.75, so the cell shape matches the ratio.
    grid.ShapeRatio = 0.75f;
    TileCache cache;
    const cv::Mat first = cache.Get(folder / "a.jpg", grid);
    ASSERT_EQ(first.size(), cv::Size(12, 16));
    EXPECT_GT(first.at<cv::Vec3b>(8, 6)[2], 190);
    WriteJpeg(folder / "a.jpg", Solid(100, 80, {200, 0, 0}));
    // The replacement differs in colour (BGR red before, blue after) and in size; the cache must
    // return the new colour.
    EXPECT_GT(cache.Get(folder / "a.jpg", grid).at<cv::Vec3b>(8, 6)[0], 190);
    // A file that does not exist gives an empty picture rather than a failure.
    EXPECT_TRUE(cache.Get(folder / "none.jpg", grid).empty());
}

}  // namespace
}  // namespace tesselux

namespace tesselux {
namespace {

TEST(TintTest, ColorizeAgreesWithTheHslRoundTrip) {
    // The colour pass scales the channel spread instead of converting hue
    // back and forth; it must give what the HSL model gives, up to a value
    // that lies within rounding noise of a half.
    RandomGenerator random(12);
    cv::Mat tile(64, 64, CV_8UC3);
    cv::Mat source(64, 64, CV_8UC4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            tile.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(random.Random(256)),
                                                 static_cast<uchar>(random.Random(256)),
                                                 static_cast<uchar>(random.Random(256)));
            source.at<cv::Vec4b>(y, x) = cv::Vec4b(static_cast<uchar>(random.Random(256)),
                                                   static_cast<uchar>(random.Random(256)),
                                                   static_cast<uchar>(random.Random(256)), 255);
        }
    }
    const cv::Mat mask(64, 64, CV_8UC4, cv::Scalar::all(255));
    int differing = 0;
    // Four colorize strengths, from barely visible to strong.
    for (const int c : {1, 15, 50, 80}) {
        cv::Mat tinted = tile.clone();
        TintSettings settings;
        settings.Colorize = c;
        settings.Original = 0;
        TintTile(tinted, 0, 0, mask, source, settings);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const cv::Vec3b t = tile.at<cv::Vec3b>(y, x);
                const cv::Vec4b s = source.at<cv::Vec4b>(y, x);
                // c percent of the source plus the rest of the tile, rounded.
                const auto mix = [c](int a, int b) {
                    return Round((c * a + (100 - c) * b) / 100.0);
                };
                // ToHsl takes red, green and blue, so the BGR channels are passed in reverse; the
                // lightness then comes from the untinted tile.
                Hsl hsl = ToHsl(mix(s[2], t[2]), mix(s[1], t[1]), mix(s[0], t[0]));
                hsl.l = ToHsl(t[2], t[1], t[0]).l;
                int red = 0;
                int green = 0;
                int blue = 0;
                FromHsl(hsl, red, green, blue);
                const cv::Vec3i expected(blue, green, red);
                const cv::Vec3i got(tinted.at<cv::Vec3b>(y, x));
                // Each pixel may differ from the HSL model by at most one level.
                ASSERT_LE(cv::norm(got - expected, cv::NORM_INF), 1)
                    << "c " << c << " at " << x << "," << y;
                differing += got != expected ? 1 : 0;
            }
        }
    }
    // Of 4 x 4096 = 16384 checked pixels, fewer than 16384 / 200 = 81 (integer division) may
    // differ at all.
    EXPECT_LT(differing, 4 * 64 * 64 / 200);
}

}  // namespace
}  // namespace tesselux
