/*
 * Exercises PhotoList, which keeps the mosaic pictures in a StringGrid, one per row from row 1:
 * column 0 holds the row number, column 1 the file name, column 2 the use count and column 3 an
 * "x" on booth photos. Fill writes the measured library in a clock-seeded order, and AddBoothPhoto
 * puts a photo on row 1. TakeNext, PeekNext and CountUse read or rearrange the rows, checking
 * files on disk. Every test watches the rows through the grid and the changed callback, whose
 * calls the fixture counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "common/Clock.h"
#include "common/Random.h"
#include "common/fakes/RecordingConsoleView.h"
#include "config/records/Records.h"
#include "config/records/StringGrid.h"
#include "dynamics/live/PhotoList.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

class PhotoListTest : public ::testing::Test {
protected:
    testing::TempFolder library;
    StringGrid grid;
    // The list is bound to the grid declared just above, and member order makes sure the grid is
    // built first.
    PhotoList list{grid};
    RandomGenerator random;
    VirtualClock clock{1'797'000'000'000};
    int changes = 0;

    void SetUp() override {
        // Each change notification bumps the counter, so tests can tell whether an operation
        // reported any change.
        list.changed = [this](const GridChange&) { ++changes; };
    }

    static std::vector<std::string> LibraryFiles(int count, const std::string& prefix = "lib") {
        // Index i then holds file i; Fill gets full paths, but the first test shows only the file
        // name lands in column 1.
        std::vector<std::string> files{""};  // entry 0 unused
        for (int i = 1; i <= count; ++i) {
            files.push_back("/library/" + prefix + std::to_string(i) + ".jpg");
        }
        return files;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int row = 1; row <= list.Count(); ++row) {
            names.push_back(grid.Cell(1, row));
        }
        return names;
    }

    // Rows named by their files; the files exist in the library folder.
    void Rows(const std::vector<std::pair<std::string, bool>>& rows) {
        // The grid has two rows more than the list has entries (LibraryMeasured(6) gives 8), so
        // two rows leave the list empty and every call starts afresh.
        grid.SetRowCount(2);
        // Added in reverse because each booth photo lands on row 1, so the first pair given ends
        // up on row 1.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            list.AddBoothPhoto(it->first);
            if (!it->second) {
                // Clearing the mark of the row just added turns it into a plain library row.
                grid.SetCell(3, 1, "");
            }
            // The file is created so that TakeNext and PeekNext find it; tests delete files to
            // make a row missing.
            library.Write(it->first);
        }
    }
};

TEST_F(PhotoListTest, FillWritesEveryLibraryPictureOnceInAClockSeededOrder) {
    list.LibraryMeasured(6);
    EXPECT_EQ(grid.RowCount(), 8);
    list.Fill(LibraryFiles(6), random, clock);

    auto names = Names();
    const auto first = names;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"lib1.jpg", "lib2.jpg", "lib3.jpg", "lib4.jpg",
                                               "lib5.jpg", "lib6.jpg"}));
    for (int row = 1; row <= 6; ++row) {
        // Rows are renumbered 1 to 6 in their shown order, and every use count starts at 0.
        EXPECT_EQ(grid.Cell(0, row), std::to_string(row));
        EXPECT_EQ(grid.Cell(2, row), "0");
    }
    EXPECT_EQ(grid.RowCount(), 8);
    EXPECT_GT(changes, 0);

    // The same clock gives the same order, whatever the generator held.
    random.Seed(99);
    // The second Fill replaces the rows rather than appending to them: Names still gives exactly
    // six.
    list.Fill(LibraryFiles(6), random, clock);
    EXPECT_EQ(Names(), first);
}

TEST_F(PhotoListTest, LongListsAreFilledCompletely) {
    // Past the 5001 positions of the ordering sort and past its 16-bit count.
    for (const int count : {5001, 5002, 70'000}) {
        // Each count is measured afresh, and the set catches any picture written twice or left
        // out.
        list.LibraryMeasured(count);
        list.Fill(LibraryFiles(count), random, clock);
        ASSERT_EQ(list.Count(), count);
        const auto names = Names();
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(),
                  static_cast<std::size_t>(count))
            << count;
    }
}

TEST_F(PhotoListTest, RefillKeepsBoothPhotosTheLibraryDidNotMeasure) {
    list.LibraryMeasured(3);
    list.Fill(LibraryFiles(3), random, clock);
    // Each booth photo goes to row 1, on top of the three library rows; afterwards row 1's number
    // reads 5.
    list.AddBoothPhoto("IMG_0001.JPG");
    list.AddBoothPhoto("IMG_0002.JPG");
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(grid.Cell(0, 1), "5");

    // The cache is loaded: the library still lists 3 pictures.
    list.Fill(LibraryFiles(3), random, clock);
    // Without a new measurement the library still counts 3, so both booth photos move to the end,
    // renumbered 4 and 5, the one added last first.
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(grid.GetRow(4), (StringGrid::Row{"4", "IMG_0002.JPG", "0", "x"}));
    EXPECT_EQ(grid.GetRow(5), (StringGrid::Row{"5", "IMG_0001.JPG", "0", "x"}));
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid.Cell(3, row), "") << "a library picture got a booth mark";
    }

    // Measured afresh with one photo inside the library and one left out:
    // the first keeps its mark wherever it lands, the second stays listed.
    auto files = LibraryFiles(3);
    files.push_back("/library/IMG_0002.JPG");
    // Measuring 4 already counts 5 entries: four library pictures plus IMG_0001, which the library
    // does not hold.
    list.LibraryMeasured(4);
    EXPECT_EQ(list.Count(), 5);
    list.Fill(files, random, clock);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(grid.GetRow(5), (StringGrid::Row{"5", "IMG_0001.JPG", "0", "x"}));
    for (int row = 1; row <= 4; ++row) {
        // Across the library rows, the mark sits on IMG_0002 and nowhere else, wherever the order
        // put it.
        EXPECT_EQ(grid.Cell(3, row) == "x", grid.Cell(1, row) == "IMG_0002.JPG");
    }
}

TEST_F(PhotoListTest, TakeNextChoosesCountsAndRotatesRowOne) {
    struct Case {
        const char* name;
        PhotoList::Need need;
        std::vector<std::string> missing;
        std::string shown;
    };
    // In every case row 1 (a.jpg) is rotated to the end, whatever is shown: AnyStyle shows the
    // first existing row, and BoothOnly shows the first existing marked row or else row 1.
    const std::vector<Case> cases = {
        {"mosaic style shows row 1", PhotoList::Need::AnyStyle, {}, "a.jpg"},
        {"mosaic style skips a missing file", PhotoList::Need::AnyStyle, {"a.jpg"}, "b.jpg"},
        {"other styles show the first booth photo", PhotoList::Need::BoothOnly, {}, "b.jpg"},
        {"no booth photo left: row 1", PhotoList::Need::BoothOnly, {"b.jpg", "d.jpg"}, "a.jpg"},
        {"rebuild takes any existing file", PhotoList::Need::AnyExisting, {"a.jpg"}, "b.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rows({{"a.jpg", false}, {"b.jpg", true}, {"c.jpg", false}, {"d.jpg", true}});
        // A use count that is not a number is read as 0, so after the rotation it reads "1".
        grid.SetCell(2, 1, "junk");
        for (const auto& file : c.missing) {
            std::filesystem::remove(library / file);
        }
        // PeekNext must name the same file that TakeNext then takes.
        ASSERT_EQ(list.PeekNext(library.path(), c.need), c.shown);
        const auto taken = list.TakeNext(library.path(), c.need);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->photoFile, c.shown);
        EXPECT_EQ(taken->row1File, "a.jpg");
        EXPECT_FALSE(taken->booth);
        // The list keeps four rows: the taken row moves from 1 to 4 and is not copied, so row 5
        // stays empty.
        EXPECT_EQ(Names(), (std::vector<std::string>{"b.jpg", "c.jpg", "d.jpg", "a.jpg"}));
        EXPECT_EQ(grid.Cell(2, 4), "1");  // "junk" counted as 0
        EXPECT_EQ(grid.Cell(3, 4), "");
        EXPECT_EQ(grid.GetRow(5), StringGrid::Row{});
        EXPECT_EQ(list.LastFile(), "a.jpg");
        for (const auto& file : c.missing) {
            library.Write(file);
        }
    }
}

TEST_F(PhotoListTest, NothingToShowAbandonsWithoutChange) {
    Rows({{"a.jpg", false}, {"b.jpg", false}});
    // BoothOnly finds no marked row and falls back to row 1, whose file is now gone.
    std::filesystem::remove(library / "a.jpg");
    const int before = changes;
    EXPECT_FALSE(list.PeekNext(library.path(), PhotoList::Need::BoothOnly));
    EXPECT_FALSE(list.TakeNext(library.path(), PhotoList::Need::BoothOnly));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    // An abandoned take sends no change notification.
    EXPECT_EQ(changes, before);

    // With the list emptied, even AnyStyle returns nothing and LastFile stays empty.
    grid.SetRowCount(2);
    EXPECT_FALSE(list.TakeNext(library.path(), PhotoList::Need::AnyStyle));
    EXPECT_EQ(list.LastFile(), "");
}

TEST_F(PhotoListTest, CountUseFindsTheFirstRowOfTheTile) {
    // b.jpg is listed twice; only its first entry, on row 2, is marked.
    Rows({{"a.jpg", false}, {"b.jpg", true}, {"b.jpg", false}});
    EXPECT_TRUE(list.CountUse("b.jpg"));
    // Only the first row with the name is counted, and CountUse moves no row.
    EXPECT_EQ(grid.Cell(2, 2), "1");
    EXPECT_EQ(grid.Cell(2, 3), "0");
    EXPECT_FALSE(list.CountUse("z.jpg"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.jpg", "b.jpg"}));
}

// The table on screen follows every change row by row: at 5000 entries an
// add, a take or a count writes one or two rows, never the whole list, and
// the table always shows exactly the grid.
TEST_F(PhotoListTest, TheTableOnScreenFollowsOnlyTheRowsThatChanged) {
    RecordingConsoleView view;
    // Each change is replayed into the recorded table, so the table can only show what the
    // notifications carried.
    list.changed = [&](const GridChange& change) { ShowPhotoGridChange(grid, change, view); };
    const auto tableShowsGrid = [&] {
        const auto& table = view.Table("StringGrid");
        if (static_cast<int>(table.size()) != grid.RowCount()) {
            return false;
        }
        for (int row = 0; row < grid.RowCount(); ++row) {
            const auto& cells = grid.GetRow(row);
            if (table[static_cast<std::size_t>(row)] !=
                std::vector<std::string>(cells.begin(), cells.end())) {
                return false;
            }
        }
        return true;
    };

    list.LibraryMeasured(5000);
    list.Fill(LibraryFiles(5000), random, clock);
    ASSERT_TRUE(tableShowsGrid());
    // Row 1's file and the guest photo must exist on disk for the takes below to show anything.
    library.Write(grid.Cell(1, 1));
    library.Write("guest.jpg");

    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"a booth photo added", [&] { list.AddBoothPhoto("guest.jpg"); }},
        {"a photo taken", [&] { list.TakeNext(library.path(), PhotoList::Need::BoothOnly); }},
        {"a tile counted", [&] { list.CountUse(grid.Cell(1, 4000)); }},
        {"row 1 taken", [&] { list.TakeNext(library.path(), PhotoList::Need::AnyStyle); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const long before = view.TableCellsWritten("StringGrid");
        step.run();
        EXPECT_LE(view.TableCellsWritten("StringGrid") - before, 2 * StringGrid::ColumnCount);
        EXPECT_TRUE(tableShowsGrid());
    }
    // The guest photo, added on row 1 and taken first, went to the end; the later take of row 1
    // moved one more row behind it, leaving it on row 5000 with one use.
    EXPECT_EQ(grid.Cell(1, 5000), "guest.jpg");
    EXPECT_EQ(grid.Cell(2, 5000), "1");
}

}  // namespace
}  // namespace tesselux
