/*
 * Tests the best-fit engine, which picks a library picture for every cell of a mosaic grid from
 * the cells' colour regions. A seeded RandomLibrary builds the pictures, the fixture supplies a 20
 * by 15 grid of smooth cells, and Place runs PlaceBestFit with the given settings. The checks
 * cover repeatability across thread counts and the minimum distance between uses of a picture.
 * They also cover the cheapest match when nothing limits the choice, the variety bought by the
 * repeat cost, a one-picture library, masked cells through PlanMosaic, and tile looks read from
 * picture files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "common/Random.h"
#include "engine/EngineFixtures.h"
#include "engine/bestfit/BestFit.h"
#include "engine/bestfit/LabFeatures.h"
#include "engine/bestfit/TileLooks.h"
#include "engine/library/LibraryRecords.h"
#include "engine/placement/MosaicPlan.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::RecordingReporter;

// Draws a three by three grid of regions per channel from the generator, so the same seed gives
// the same colours.
RegionColours RandomColours(RandomGenerator& random) {
    RegionColours colours;
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            colours.Red[x][y] = random.Random(256);
            colours.Green[x][y] = random.Random(256);
            colours.Blue[x][y] = random.Random(256);
        }
    }
    return colours;
}

// Pictures of random regions, or of one random colour each when `plain`.
LibraryRecords RandomLibrary(int count, std::uint32_t seed, bool plain = false) {
    RandomGenerator random(seed);
    LibraryRecords library;
    library.Resize(count);
    // Pictures are numbered from 1, so the library's arrays are used from index 1 on.
    for (int picture = 1; picture <= count; ++picture) {
        RegionColours colours = RandomColours(random);
        if (plain) {
            // In a plain picture, every region of a channel takes that channel's [0][0] value,
            // making the picture one colour.
            for (auto* channel : {&colours.Red, &colours.Green, &colours.Blue}) {
                for (auto& column : *channel) {
                    column.fill((*channel)[0][0]);
                }
            }
        }
        library.LibraryRed[static_cast<size_t>(picture)] = colours.Red;
        library.LibraryGreen[static_cast<size_t>(picture)] = colours.Green;
        library.LibraryBlue[static_cast<size_t>(picture)] = colours.Blue;
        // The key is 100 times the centre region's green, and it is set before the sort that
        // orders pictures by it.
        library.LibraryKey[static_cast<size_t>(picture)] = 100 * colours.Green[1][1];
        library.LibraryFiles[static_cast<size_t>(picture)] =
            "/library/" + std::to_string(picture) + ".jpg";
    }
    // The sort by key runs first, then BuildLevelToRank, both on the finished records.
    SortLibraryByKey(library);
    BuildLevelToRank(library);
    return library;
}

class BestFitTest : public ::testing::Test {
protected:
    // A new generator is made from the seed on every call, so two calls with one seed draw the
    // same numbers and their results can be compared.
    std::vector<int> Place(const LibraryRecords& library, BestFitSettings settings,
                           std::uint32_t seed = 1) {
        RandomGenerator random(seed);
        return PlaceBestFit(grid_, cells_, library, settings, random, reporter_);
    }

    // 20 columns of 4 pixels and 15 rows of 3 give the 80 by 45 mosaic and its 300 cells.
    CellGrid grid_ = [] {
        CellGrid grid;
        grid.Columns = 20;
        grid.Rows = 15;
        grid.CellWidth = 4;
        grid.CellHeight = 3;
        grid.MosaicWidth = 80;
        grid.MosaicHeight = 45;
        return grid;
    }();
    // Smooth areas, where a greedy choice would repeat the same picture.
    std::vector<RegionColours> cells_ = [this] {
        std::vector<RegionColours> cells(static_cast<size_t>(grid_.CellCount()) + 1);
        for (int k = 1; k <= grid_.CellCount(); ++k) {
            RegionColours& colours = cells[static_cast<size_t>(k)];
            for (int x = 0; x < 3; ++x) {
                for (int y = 0; y < 3; ++y) {
                    // Columns 0 to 9 get red 200 and columns 10 to 19 red 40. Green rises by 10
                    // per row, from 0 to 140, and blue is 90 throughout.
                    colours.Red[x][y] = grid_.ColumnOf(k) < 10 ? 200 : 40;
                    colours.Green[x][y] = 10 * grid_.RowOf(k);
                    colours.Blue[x][y] = 90;
                }
            }
        }
        return cells;
    }();
    RecordingReporter reporter_;
};

TEST_F(BestFitTest, RepeatableForASeedWhateverTheThreads) {
    const LibraryRecords library = RandomLibrary(300, 3);
    BestFitSettings settings;
    settings.Threads = 1;
    const std::vector<int> first = Place(library, settings, 7);
    settings.Threads = 2;
    EXPECT_EQ(Place(library, settings, 7), first);
    // The second two-thread run also catches a result that changes from run to run, not only one
    // that differs from the single-thread run.
    EXPECT_EQ(Place(library, settings, 7), first);
}

TEST_F(BestFitTest, NoTwoUsesOfAPictureNearerThanTheMinimumDistance) {
    const LibraryRecords library = RandomLibrary(300, 4);
    for (const int distance : {2, 3, 6}) {
        // Both repeat costs are tried, so the distance must hold whether or not repeats are also
        // penalised.
        for (const float repeat : {0.0f, 2.0f}) {
            BestFitSettings settings;
            settings.MinDistance = distance;
            settings.RepeatCost = repeat;
            const std::vector<int> chosen = Place(library, settings);
            std::map<int, std::vector<int>> cellsOf;
            for (int k = 1; k <= grid_.CellCount(); ++k) {
                // Every cell must have a picture numbered from 1.
                ASSERT_GE(chosen[static_cast<size_t>(k)], 1);
                cellsOf[chosen[static_cast<size_t>(k)]].push_back(k);
            }
            for (const auto& [picture, cells] : cellsOf) {
                for (size_t i = 0; i < cells.size(); ++i) {
                    for (size_t j = i + 1; j < cells.size(); ++j) {
                        // The distance is the larger of the column and row gaps. Cells at (0, 0)
                        // and (1, 2) are 2 apart: allowed for distance 2, not for 3.
                        const int steps =
                            std::max(std::abs(grid_.ColumnOf(cells[i]) - grid_.ColumnOf(cells[j])),
                                     std::abs(grid_.RowOf(cells[i]) - grid_.RowOf(cells[j])));
                        ASSERT_GE(steps, distance)
                            << "picture " << picture << " distance " << distance;
                    }
                }
            }
        }
    }
}

TEST_F(BestFitTest, WithoutLimitsEveryCellTakesItsLikeliestPicture) {
    // Plain pictures with both limits off, so nothing keeps a cell from its cheapest match.
    const LibraryRecords library = RandomLibrary(300, 5, true);
    BestFitSettings settings;
    settings.MinDistance = 0;
    settings.RepeatCost = 0.0f;
    const std::vector<int> chosen = Place(library, settings);
    const std::vector<LabFeature> tiles = LibraryLabFeatures(library);
    for (int k = 1; k <= grid_.CellCount(); ++k) {
        const LabFeature cell = LabFeatureOf(cells_[static_cast<size_t>(k)]);
        float best = MatchCost(cell, tiles[1]);
        for (int p = 2; p <= library.LibraryCount; ++p) {
            best = std::min(best, MatchCost(cell, tiles[static_cast<size_t>(p)]));
        }
        // Costs are compared rather than picture numbers, so a tie between pictures of equal cost
        // still passes.
        EXPECT_FLOAT_EQ(MatchCost(cell, tiles[static_cast<size_t>(chosen[static_cast<size_t>(k)])]),
                        best)
            << k;
    }
}

TEST_F(BestFitTest, TheRepeatCostBuysVariety) {
    const LibraryRecords library = RandomLibrary(300, 6);
    const auto distinct = [](const std::vector<int>& chosen) {
        // Counts the distinct pictures used, skipping the unused index 0.
        return std::set(chosen.begin() + 1, chosen.end()).size();
    };
    BestFitSettings settings;
    settings.MinDistance = 2;
    settings.RepeatCost = 0.0f;
    const size_t plain = distinct(Place(library, settings));
    settings.RepeatCost = 5.0f;
    // The repeat cost must raise the count by more than a quarter, using integer division: 40
    // distinct pictures at cost 0 demands more than 50 at cost 5.
    EXPECT_GT(distinct(Place(library, settings)), plain + plain / 4);
}

TEST_F(BestFitTest, ALibraryOfOnePictureFillsTheGrid) {
    const LibraryRecords library = RandomLibrary(1, 7);
    // With only one picture, all 300 cells must take it under the default settings.
    const std::vector<int> chosen = Place(library, BestFitSettings{});
    ASSERT_EQ(chosen.size(), static_cast<size_t>(grid_.CellCount()) + 1);
    EXPECT_TRUE(std::all_of(chosen.begin() + 1, chosen.end(), [](int p) { return p == 1; }));
}

TEST(BestFitPlanTest, MaskedCellsAreHandledAsByTheOtherEngines) {
    CellGrid grid;
    grid.Columns = 8;
    grid.Rows = 5;
    grid.CellWidth = 6;
    grid.CellHeight = 8;
    grid.MosaicWidth = 48;
    grid.MosaicHeight = 40;
    // 8 columns of 6 pixels and 5 rows of 8 give the 48 by 40 source. Its left half is one colour,
    // and from x 24 on it is another.
    cv::Mat source(40, 48, CV_8UC3, cv::Scalar(0, 0, 200));
    source(cv::Rect(24, 0, 24, 40)).setTo(cv::Scalar(200, 0, 0));
    // The left three columns transparent.
    cv::Mat mask(40, 48, CV_8UC4, cv::Scalar::all(255));
    // 18 pixels are three columns of 6 over all 5 rows, so 15 cells are hidden.
    mask(cv::Rect(0, 0, 18, 40)).setTo(cv::Scalar::all(0));
    const LibraryRecords library = RandomLibrary(60, 8);
    RecordingReporter reporter;
    // Builds one engine's plan from the same grid, source, mask and library, with a fresh
    // generator from seed 1, so the plans differ only in the engine.
    const auto plan = [&](ColourEngine engine) {
        PlacementSettings settings;
        settings.Engine = engine;
        settings.Threads = 2;
        RandomGenerator random(1);
        const PlanInputs inputs{library, source, mask, nullptr, nullptr, random, reporter};
        return PlanMosaic(grid, settings, inputs);
    };
    const MosaicPlan best = plan(ColourEngine::BestFit);
    const MosaicPlan greedy = plan(ColourEngine::KeepOriginal);
    // Visibility must match the KeepOriginal engine's, cell for cell.
    EXPECT_EQ(best.CellVisible, greedy.CellVisible);
    EXPECT_EQ(std::count(best.CellVisible.begin() + 1, best.CellVisible.end(), 0), 15);
    // Every cell, shown or not, has a picture and a place in the render list.
    EXPECT_TRUE(
        std::all_of(best.Chosen.begin() + 1, best.Chosen.end(), [](int p) { return p >= 1; }));
    EXPECT_TRUE(std::is_sorted(best.RenderPicture.begin() + 1, best.RenderPicture.end()));
    // Once sorted, the render list's cells must be 1 to CellCount, each once, so every cell is
    // drawn in exactly one place.
    std::vector<int> cells(best.RenderCell.begin() + 1, best.RenderCell.end());
    std::sort(cells.begin(), cells.end());
    for (int k = 1; k <= grid.CellCount(); ++k) {
        EXPECT_EQ(cells[static_cast<size_t>(k - 1)], k);
    }
    // The candidate list's Picture(1, 1) must agree with cell 1's chosen picture.
    EXPECT_EQ(best.Candidates.Picture(1, 1), best.Chosen[1]);
}

TEST(TileLookTest, TheLookCoversTheWholeTileAndFallsBackToTheAnalysis) {
    testing::TempFolder folder;
    // A 4:3 picture with a red band over its top sixth, blue below: a 4:3
    // tile shows all of it, the band too.
    cv::Mat picture(48, 64, CV_8UC3, cv::Scalar(200, 0, 0));
    picture(cv::Rect(0, 0, 64, 8)).setTo(cv::Scalar(0, 0, 200));
    testing::WriteJpeg(folder / "band.jpg", picture);
    LibraryRecords library = RandomLibrary(2, 9);
    library.LibraryFiles[1] = folder / "band.jpg";
    library.LibraryFiles[2] = folder / "missing.jpg";
    TileLookMemo memo;
    RecordingReporter reporter;
    // The tile ratio 64/48 matches the picture, so nothing is cropped.
    const std::vector<RegionColours> looks = memo.Looks(library, 64.0f / 48.0f, 2, reporter);
    ASSERT_EQ(looks.size(), 3u);
    for (int x = 0; x < 3; ++x) {
        // A tolerance of 8 levels allows for JPEG compression, even at quality 100.
        EXPECT_NEAR(looks[1].Red[x][0], 100, 8) << x;  // half of the top third is red
        EXPECT_LE(looks[1].Red[x][2], 8) << x;
        EXPECT_NEAR(looks[1].Blue[x][2], 200, 8) << x;
    }
    EXPECT_EQ(looks[2].Red, library.ColoursOf(2).Red);  // unreadable: the analysis' colours
    // A second call with 1 in place of 2 gives the same looks for picture 1.
    EXPECT_EQ(memo.Looks(library, 64.0f / 48.0f, 1, reporter)[1].Red, looks[1].Red);
}

}  // namespace
}  // namespace tesselux
