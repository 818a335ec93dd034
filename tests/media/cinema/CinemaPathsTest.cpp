/*
 * Tests the cinema path maths. `PathPosition` places a tile between its home and far points for a
 * progress from 0 to 1, family by family, and `PathBob` does the same for bobbing. `StartPattern`
 * chooses far points for each pattern, and `Jitter` replaces them for some families.
 * `FitMaskToMosaic` and `MaskScatter` lay tiles out in the dark parts of a mask.
 * `ResolvePathIndex` and `PathOfEntry` turn menu entries into a family and pattern. Each test
 * seeds its `RandomGenerator`, so the draws repeat from run to run.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "common/Random.h"
#include "common/Rounding.h"
#include "media/cinema/CinemaMenu.h"
#include "media/cinema/CinemaPaths.h"

namespace tesselux {
namespace {

// 480 x 360 with cells of 24 x 36: 20 columns by 10 rows.
constexpr CinemaGeometry kGeometry{480, 360, 24, 36};

// `rho` is stored as a byte in `Random`; the tests only pass values from 0 to 255.
CinemaPoint Point(int x, int y, int rho = 0, int angle = 0) {
    CinemaPoint p;
    p.X = x;
    p.Y = y;
    p.Random = static_cast<std::uint8_t>(rho);
    p.Angle = angle;
    return p;
}

PathArgs Args() { return {kGeometry.W, kGeometry.H, 4, 15}; }

TEST(CinemaPaths, AtTheStartEveryFamilyIsAtHomeOrWithinItsEasing) {
    const CinemaPoint home = Point(120, 72);
    const CinemaPoint far = Point(-300, 900, 77, 40);  // the tile's phase and angle
    for (int family = 0; family < kPathFamilyCount; ++family) {
        SCOPED_TRACE(family);
        const cv::Point p = PathPosition(family, 0.0f, home, far, Args());
        if (family == 4) {
            // Rain: the top rows have started moving by a sliver.
            // Rain: at most 1 / (1 + e^6) of the way has been gone.
            EXPECT_LE(std::abs(p.x - home.X), 2);
            EXPECT_LE(std::abs(p.y - home.Y), 3);
        } else if (family == 6) {
            // Vibrate starts displaced by the tile's own phase and angle.
            const double a = 40 * M_PI / 180;
            const double w = 77 * M_PI / 255;
            EXPECT_NEAR(p.x, home.X + 420 * std::sin(w) * std::sin(a), 1.0);
            EXPECT_NEAR(p.y, home.Y + 828 * std::cos(w) * std::cos(a), 1.0);
        } else {
            EXPECT_EQ(p, cv::Point(home.X, home.Y));
        }
    }
    // Bob also starts exactly at home.
    EXPECT_EQ(PathBob(0.0f, home, far, kGeometry.W, kGeometry.H), cv::Point(home.X, home.Y));
}

TEST(CinemaPaths, AtTheEndLinearRainAndPendulumReachTheFarPoint) {
    const CinemaPoint far = Point(-300, 900);
    for (int family : {0, 4, 5}) {
        for (int row : {0, 180}) {  // rain rows whose window ends by x = 1
            SCOPED_TRACE(::testing::Message() << family << " row " << row);
            const cv::Point p = PathPosition(family, 1.0f, Point(120, row), far, Args());
            EXPECT_NEAR(p.x, far.X, 2);
            EXPECT_NEAR(p.y, far.Y, 2);
        }
    }
    // Vibrate has died down to a twentieth of its reach by the end.
    const cv::Point settled =
        PathPosition(6, 1.0f, Point(120, 72), Point(-300, 900, 9, 33), Args());
    EXPECT_LE(std::abs(settled.x - 120), 21);
    EXPECT_LE(std::abs(settled.y - 72), 42);
    // Bob ends at the far column, on its home row.
    EXPECT_EQ(PathBob(1.0f, Point(120, 72), far, kGeometry.W, kGeometry.H), cv::Point(-300, 72));
}

// At progress 0.3 the top row has nearly reached the far point (y above 850 of 900), while the row
// at 324 has barely left home (y below 330).
TEST(CinemaPaths, RainStartsLowerRowsLater) {
    const CinemaPoint far = Point(120, 900);
    const cv::Point top = PathPosition(4, 0.3f, Point(120, 0), far, Args());
    const cv::Point bottom = PathPosition(4, 0.3f, Point(120, 324), far, Args());
    EXPECT_GT(top.y, 850);
    EXPECT_LT(bottom.y, 330);
}

TEST(CinemaPaths, CentreTileExplodesStraightDown) {
    // atan2(0, 0) = 0: sin 0 = 0 puts the far point on the home column.
    RandomGenerator random(5);
    const CinemaGeometry g{480, 360, 24, 36};
    CinemaPoint far;
    for (int i = 0; i < 50; ++i) {
        StartPattern(1, g, Point(240, 180), far, random);
        // (180 + 480)·sin 14° ≈ 159.7, so the column may drift by up to 160. The row must be at
        // least 180 + Round(180·cos 14°) - 1 = 180 + 175 - 1 = 354.
        EXPECT_NEAR(far.X, 240, std::ceil((180 + 480) * std::sin(14 * M_PI / 180)));
        EXPECT_GE(far.Y, 180 + Round((180) * std::cos(14 * M_PI / 180)) - 1);
    }
    // Blowing up from the centre: the bottom of the inscribed ellipse, give
    // or take the up to 14 degrees added.
    StartPattern(2, g, Point(240, 180), far, random);
    EXPECT_GE(far.Y, 180 + Round(180 * std::cos(14 * M_PI / 180)));
}

// Each draw uses home points along the top row; i % 20 walks all 20 columns.
TEST(CinemaPaths, PatternRanges) {
    RandomGenerator random(11);
    const CinemaGeometry g = kGeometry;
    std::set<int> fallY, curtainLeft, curtainRight;
    CinemaPoint far;
    for (int i = 0; i < 4000; ++i) {
        const CinemaPoint row0 = Point(24 * (i % 20), 0);
        // Pattern 6 falls straight down to a row between H and 2H - 1 (360 to 719), and 4000 draws
        // must reach both ends.
        StartPattern(6, g, row0, far, random);
        EXPECT_EQ(far.X, row0.X);
        EXPECT_GE(far.Y, g.H);
        EXPECT_LE(far.Y, 2 * g.H - 1);
        fallY.insert(far.Y);
        // Pattern 7 goes to exactly one mosaic height above the top, -360.
        StartPattern(7, g, row0, far, random);
        EXPECT_EQ(far.Y, -g.H);
        // Patterns 4 and 5 keep the row and move to the left or right two cell widths: x 0 to 47
        // or 432 to 479.
        StartPattern(4, g, Point(240, 72), far, random);
        curtainLeft.insert(far.X);
        EXPECT_EQ(far.Y, 72);
        StartPattern(5, g, Point(240, 72), far, random);
        curtainRight.insert(far.X);
        // From x = 96, pattern 8 lands in (-480, -384] and pattern 9 in [576, 960): at least a
        // mosaic width beyond home, and less than home's distance to that edge plus a width.
        StartPattern(8, g, Point(96, 72), far, random);
        EXPECT_LE(far.X, 96 - g.W);
        EXPECT_GT(far.X, 96 - 96 - g.W);
        StartPattern(9, g, Point(96, 72), far, random);
        EXPECT_GE(far.X, 96 + g.W);
        EXPECT_LT(far.X, 96 + (g.W - 96) + g.W);
    }
    EXPECT_EQ(*curtainLeft.begin(), 0);
    EXPECT_EQ(*curtainLeft.rbegin(), 47);
    EXPECT_EQ(*curtainRight.begin(), g.W - 48);
    EXPECT_EQ(*curtainRight.rbegin(), g.W - 1);
    EXPECT_EQ(*fallY.begin(), g.H);
    EXPECT_EQ(*fallY.rbegin(), 2 * g.H - 1);
}

// Families 2 and 6 throw away the far point chosen below the mosaic and jitter near home, within
// 480 / 50 + 1 = 10 and 480 / 75 + 1 = 7 pixels. Family 0 leaves its row alone.
TEST(CinemaPaths, WaveAndVibrateJitterReplacesThePattern) {
    RandomGenerator random(3);
    const CinemaPoint home = Point(240, 180);
    for (const auto& [family, reach] : {std::pair{2, 480 / 50 + 1}, std::pair{6, 480 / 75 + 1}}) {
        CinemaPoint far;
        StartPattern(6, kGeometry, home, far, random);  // far below the mosaic
        Jitter(family, kGeometry, home, far, random);
        EXPECT_LE(std::abs(far.X - home.X), reach);
        EXPECT_LE(std::abs(far.Y - home.Y), reach);
    }
    CinemaPoint far;
    StartPattern(6, kGeometry, home, far, random);
    const CinemaPoint before = far;
    Jitter(0, kGeometry, home, far, random);
    EXPECT_EQ(far.Y, before.Y);
}

// A mosaic of 20 x 10 cells of 24 x 36.
struct MaskCase {
    const char* name;
    cv::Size maskSize;
    cv::Rect dark;  // in mask pixels
};

// The fitted mask always has the mosaic's size; pixels below `kMaskInsideBelow` count as inside.
TEST(CinemaPaths, MasksAreFittedCentredWithoutDistortion) {
    const CinemaGeometry g = kGeometry;  // 4:3
    // A square mask with a dark square: on a 4:3 mosaic it must stay square
    // and centred, with white bands left and right.
    cv::Mat mask(100, 100, CV_8UC3, cv::Scalar::all(255));
    cv::rectangle(mask, cv::Rect(25, 25, 50, 50), cv::Scalar::all(0), cv::FILLED);
    const cv::Mat fitted = FitMaskToMosaic(mask, g.W, g.H);
    ASSERT_EQ(fitted.size(), cv::Size(g.W, g.H));
    cv::Mat dark = fitted < kMaskInsideBelow;
    const cv::Rect box = cv::boundingRect(dark);
    EXPECT_NEAR(box.width, box.height, 4);
    EXPECT_NEAR(box.x + box.width / 2.0, g.W / 2.0, 3);
    EXPECT_NEAR(box.y + box.height / 2.0, g.H / 2.0, 3);
    // The dark square covers half the mask's height, so on a 360-high mosaic it must be about 180
    // pixels high.
    EXPECT_NEAR(box.height, g.H / 2.0, 4);
    // A tall mask on the same mosaic, and a transparent picture.
    cv::Mat tall(400, 100, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    cv::rectangle(tall, cv::Rect(0, 0, 100, 400), cv::Scalar(0, 0, 0, 255), cv::FILLED);
    const cv::Rect band = cv::boundingRect(FitMaskToMosaic(tall, g.W, g.H) < kMaskInsideBelow);
    EXPECT_EQ(band.height, g.H);
    EXPECT_NEAR(band.width, g.H / 4.0, 2);
    EXPECT_NEAR(band.x + band.width / 2.0, g.W / 2.0, 2);
    // Fully transparent, the picture yields no inside pixels at all.
    tall.setTo(cv::Scalar(0, 0, 0, 0));
    EXPECT_EQ(cv::countNonZero(FitMaskToMosaic(tall, g.W, g.H) < kMaskInsideBelow), 0);
}

// `far` holds one entry per cell, from 1 to 200; entry 0 is never read.
TEST(CinemaPaths, MaskScatterPutsTilesInTheDarkAndCoversEveryDarkCell) {
    const CinemaGeometry g = kGeometry;
    const int columns = 20;
    const int rows = 10;
    for (const MaskCase& c : {MaskCase{"wide band", {480, 360}, {0, 150, 480, 60}},
                              MaskCase{"small spot of a tall mask", {90, 360}, {40, 170, 10, 20}},
                              MaskCase{"square", {200, 200}, {50, 50, 100, 100}}}) {
        SCOPED_TRACE(c.name);
        cv::Mat mask(c.maskSize, CV_8UC3, cv::Scalar::all(255));
        cv::rectangle(mask, c.dark, cv::Scalar::all(30), cv::FILLED);
        const cv::Mat fitted = FitMaskToMosaic(mask, g.W, g.H);
        RandomGenerator random(17);
        CinemaPositions far(columns * rows + 1);
        ASSERT_TRUE(MaskScatter(fitted, g, columns, rows, far, random));
        std::set<int> covered;
        for (int i = 1; i <= columns * rows; ++i) {
            const cv::Point centre(far[i].X + g.CW / 2, far[i].Y + g.CH / 2);
            // A key of x·100000 + y is unique because every y here is far below 100000.
            covered.insert(far[i].X * 100000 + far[i].Y);
            // Either a first-pass tile centred on a dark point, or a
            // second-pass tile at a dark cell's centre.
            const bool firstPass = fitted.at<std::uint8_t>(std::clamp(centre.y, 0, g.H - 1),
                                                           std::clamp(centre.x, 0, g.W - 1)) < 225;
            const bool secondPass = fitted.at<std::uint8_t>(far[i].Y, far[i].X) < 225;
            EXPECT_TRUE(firstPass || secondPass) << i;
        }
        for (int col = 1; col <= columns; ++col) {
            for (int row = 1; row <= rows; ++row) {
                // For example, cell (1, 1) has its centre at (12, 18) and cell (20, 10) at (468,
                // 342).
                const int px = Round((col - 0.5) * g.CW);
                const int py = Round((row - 0.5) * g.CH);
                if (fitted.at<std::uint8_t>(py, px) < kMaskInsideBelow) {
                    // Every dark cell centre must be the far point of some tile, exactly.
                    EXPECT_TRUE(covered.count(px * 100000 + py)) << col << "," << row;
                }
            }
        }
    }
}

// With no dark pixel and 64 retries, scattering fails and leaves `far` as it was; `far[7]` keeps
// 1234.
TEST(CinemaPaths, AnAllWhiteMaskGivesUpAfterBoundedRetries) {
    const cv::Mat white(360, 480, CV_8UC1, cv::Scalar::all(255));
    RandomGenerator random(1);
    CinemaPositions far(201);
    far[7].X = 1234;
    EXPECT_FALSE(MaskScatter(white, kGeometry, 20, 10, far, random, 64));
    EXPECT_EQ(far[7].X, 1234);
    // Dark only in the one-cell border the draws never reach.
    cv::Mat border = white.clone();
    cv::rectangle(border, cv::Rect(0, 0, 480, 36), cv::Scalar::all(0), cv::FILLED);
    EXPECT_FALSE(MaskScatter(border, kGeometry, 20, 10, far, random, 64));
    // A single dark pixel is found although the retries run out.
    cv::Mat dot = white.clone();
    dot.at<std::uint8_t>(200, 300) = 0;
    // The single dark pixel at (300, 200) is placed even with only 8 retries, with the tile
    // centred on it: 300 - 24/2 = 288 and 200 - 36/2 = 182.
    ASSERT_TRUE(MaskScatter(dot, kGeometry, 20, 10, far, random, 8));
    EXPECT_EQ(far[1].X, 300 - 12);
    EXPECT_EQ(far[1].Y, 200 - 18);
}

// Selections 2, -1, 64 and 1000 all draw an entry from 3 to 63. All 61 of those values must turn
// up, while 0, 1 and 54 come back unchanged.
TEST(CinemaMenu, RandomEffectNeverGivesAMaskEntryOrItself) {
    RandomGenerator random(9);
    std::set<int> drawn;
    for (int i = 0; i < 5000; ++i) {
        for (int selected : {2, -1, 64, 1000}) {
            const int index = ResolvePathIndex(selected, random);
            ASSERT_GE(index, 3);
            ASSERT_LE(index, 63);
            drawn.insert(index);
        }
    }
    EXPECT_EQ(drawn.size(), 61u);
    EXPECT_EQ(ResolvePathIndex(0, random), 0);
    EXPECT_EQ(ResolvePathIndex(1, random), 1);
    EXPECT_EQ(ResolvePathIndex(54, random), 54);
}

// Entries 3 to 62 follow index = 3 + 10·family + pattern; for example 54 = 3 + 50 + 1 gives family
// 5, pattern 1. Entry 63 starts family 6, and entries 0 and 1 give family 0 with patterns -3 and
// -2.
TEST(CinemaMenu, EntriesMapToFamilyAndPattern) {
    struct Row {
        int index, family, pattern;
    };
    for (const Row& r : {Row{0, 0, -3}, Row{1, 0, -2}, Row{3, 0, 0}, Row{12, 0, 9}, Row{13, 1, 0},
                         Row{54, 5, 1}, Row{62, 5, 9}, Row{63, 6, 0}}) {
        const CinemaPath path = PathOfEntry(r.index);
        EXPECT_EQ(path.family, r.family) << r.index;
        EXPECT_EQ(path.pattern, r.pattern) << r.index;
    }
}

}  // namespace
}  // namespace tesselux
