/*
 * Checks the text cache that SaveLibraryCache writes and LoadLibraryCache reads back into
 * LibraryRecords. The expected layout has three blocks of right-aligned five-character fields,
 * each line ending in CRLF: one key-and-order line per picture, 256 level-to-rank lines, then nine
 * red-green-blue lines per picture. RandomLibrary sorts the keys before building the rank table,
 * so a saved file holds matching order and rank data. A load must either fill every array or
 * report Invalid with a reason and leave the records as they were. A save may replace only an
 * empty file or an existing cache.
 */
#include <gtest/gtest.h>

#include "common/Random.h"
#include "engine/library/LibraryCache.h"
#include "engine/library/LibraryRecords.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::ReadFile;
using testing::TempFolder;

// Seed 3 makes every call produce the same library, so a save and a later comparison see the same
// arrays; pictures are indexed from 1 and index 0 is never filled.
LibraryRecords RandomLibrary(int count) {
    RandomGenerator random(3);
    LibraryRecords library;
    library.Resize(count);
    for (int picture = 1; picture <= count; ++picture) {
        library.LibraryKey[picture] = random.Random(25501);
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                library.LibraryRed[picture][x][y] = random.Random(256);
                library.LibraryGreen[picture][x][y] = random.Random(256);
                library.LibraryBlue[picture][x][y] = random.Random(256);
            }
        }
    }
    // Same sequence as WithKeys in LibraryTest: sort the keys first, then build the rank table
    // from them.
    SortLibraryByKey(library);
    BuildLevelToRank(library);
    return library;
}

TEST(LibraryCacheTest, WritesFiveCharacterFieldsInThreeBlocks) {
    LibraryRecords library;
    library.Resize(1);
    library.LibraryKey[1] = 12750;
    library.LibraryOrder[1] = 1;
    library.LevelToRank.fill(1);
    library.LibraryRed[1][0][1] = 255;  // region column 1, row 2
    library.LibraryGreen[1][2][2] = 7;
    TempFolder folder;
    ASSERT_EQ(SaveLibraryCache(folder / "library.dat", library), "");

    std::string expected = "12750    1\r\n";
    for (int level = 0; level < 256; ++level) {
        expected += "    1\r\n";
    }
    // Regions run with x outer and y inner, region = x * 3 + y: Red[1][0][1] is region 0 * 3 + 1 =
    // 1 and Green[1][2][2] is region 2 * 3 + 2 = 8.
    for (int region = 0; region < 9; ++region) {
        expected += region == 1   ? "  255    0    0\r\n"
                    : region == 8 ? "    0    7    0\r\n"
                                  : "    0    0    0\r\n";
    }
    EXPECT_EQ(ReadFile(folder / "library.dat"), expected);
}

TEST(LibraryCacheTest, RoundTripRestoresEveryArray) {
    const LibraryRecords written = RandomLibrary(12);
    TempFolder folder;
    ASSERT_EQ(SaveLibraryCache(folder / "library.dat", written), "");

    LibraryRecords read;
    read.Resize(12);
    // The target must already be sized for the picture count the cache was written for; the
    // read-for-3 and read-for-5 cases below show what happens otherwise.
    const CacheLoad load = LoadLibraryCache(folder / "library.dat", read);
    ASSERT_EQ(load.outcome, CacheLoad::Outcome::Loaded) << load.problem;
    EXPECT_EQ(read.LibraryKey, written.LibraryKey);
    EXPECT_EQ(read.LibraryOrder, written.LibraryOrder);
    EXPECT_EQ(read.LevelToRank, written.LevelToRank);
    EXPECT_EQ(read.LibraryRed, written.LibraryRed);
    EXPECT_EQ(read.LibraryGreen, written.LibraryGreen);
    EXPECT_EQ(read.LibraryBlue, written.LibraryBlue);
}

TEST(LibraryCacheTest, UnusableFilesLeaveTheRecordsUntouched) {
    const LibraryRecords written = RandomLibrary(4);
    TempFolder folder;
    ASSERT_EQ(SaveLibraryCache(folder / "good.dat", written), "");
    const std::string good = ReadFile(folder / "good.dat");
    // With four pictures the first block is 4 * 12 = 48 bytes, so this is where the first level
    // line starts.
    const size_t blockTwo = 4 * 12;

    struct Case {
        std::string name;
        std::string content;
        int count;  // LibraryCount when read
    };
    const Case cases[] = {
        {"short", good.substr(0, good.size() / 2), 4},
        {"empty", "", 4},
        {"letters", good.substr(0, blockTwo) + "   x1\r\n" + good.substr(blockTwo + 7), 4},
        {"order out of range", "  100    9\r\n" + good.substr(12), 4},
        // Picture 1 twice: every cell would get the same picture.
        {"order not a permutation",
         good.substr(0, 12) + good.substr(12, 5) + good.substr(5, 7) + good.substr(24), 4},
        {"newlines beyond any cache", std::string(kMaxLibraryCacheSize + 1, '\n'), 4},
        {"written for 4, read for 3", good, 3},
        {"written for 4, read for 5", good, 5},
    };
    for (const Case& c : cases) {
        folder.Write(c.name, c.content);
        LibraryRecords read;
        read.Resize(c.count);
        // The copy taken before the load is the reference for "untouched"; only the keys and the
        // rank table are compared.
        const LibraryRecords before = read;
        const CacheLoad load = LoadLibraryCache(folder / c.name, read);
        EXPECT_EQ(load.outcome, CacheLoad::Outcome::Invalid) << c.name;
        EXPECT_FALSE(load.problem.empty()) << c.name;
        EXPECT_EQ(read.LibraryKey, before.LibraryKey) << c.name;
        EXPECT_EQ(read.LevelToRank, before.LevelToRank) << c.name;
    }
}

TEST(LibraryCacheTest, OnlyACacheOrNothingIsReplaced) {
    const LibraryRecords library = RandomLibrary(3);
    TempFolder folder;
    const std::string picture = folder.Write("photo.jpg", "\xFF\xD8\xFF\xE0 not a cache");
    const std::string settings = folder.Write("Tesselux.ini", "[Mosaic]\r\nSize=48\r\n");
    const std::string other = folder.Write("other.dat", "");
    // An empty file counts as replaceable, so this save fills it with a five-picture cache.
    ASSERT_EQ(SaveLibraryCache(folder / "other.dat", RandomLibrary(5)), "");  // empty: replaced
    // Files with any other content are refused with a message and keep their bytes.
    for (const std::string& path : {picture, settings}) {
        const std::string before = ReadFile(path);
        EXPECT_NE(SaveLibraryCache(path, library), "") << path;
        EXPECT_EQ(ReadFile(path), before) << path;
    }
    // An existing cache may be overwritten even when it describes another library; the
    // three-picture reload shows that the file was replaced.
    ASSERT_EQ(SaveLibraryCache(other, library), "");  // a cache of another library
    LibraryRecords read;
    read.Resize(3);
    EXPECT_EQ(LoadLibraryCache(other, read).outcome, CacheLoad::Outcome::Loaded);
    // The temporary folder's own path yields false.
    EXPECT_FALSE(MayHoldLibraryCache(folder.path()));
}

TEST(LibraryCacheTest, TrailingEmptyLineAndMissingFile) {
    const LibraryRecords written = RandomLibrary(2);
    TempFolder folder;
    ASSERT_EQ(SaveLibraryCache(folder / "library.dat", written), "");
    // One extra CRLF after the last block is still accepted.
    folder.Write("trailing.dat", ReadFile(folder / "library.dat") + "\r\n");
    LibraryRecords read;
    read.Resize(2);
    EXPECT_EQ(LoadLibraryCache(folder / "trailing.dat", read).outcome, CacheLoad::Outcome::Loaded);
    // A file that does not exist is reported as Missing rather than Invalid.
    EXPECT_EQ(LoadLibraryCache(folder / "missing.dat", read).outcome, CacheLoad::Outcome::Missing);
}

}  // namespace
}  // namespace tesselux
