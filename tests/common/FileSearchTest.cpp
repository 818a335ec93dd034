/*
 * Tests SearchFiles, which appends to the caller's vector the paths under a folder whose extension
 * is in a semicolon-separated list, and FileExtension. The expected lists show a folder's own
 * files before its subfolders, subfolders walked depth first in name order, case-sensitive
 * extension matching and hidden folders skipped. Entries that cannot be examined are left out and
 * reported through a global skipped-entry sink.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/FileSearch.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

constexpr const char* kPictures = ".jpg;.jpeg;.png;.bmp";

// In the expected order ".hidden.jpg" sorts before "b.jpg", and "a-sub" with its "deeper" folder
// comes wholly before "b-sub".
TEST(SearchFiles, FilesFirstThenSubfoldersDepthFirstCaseSensitive) {
    testing::TempFolder root;
    root.Write("b.jpg");
    root.Write("a.JPG");  // upper case: not found
    root.Write("c.png");
    root.Write("noextension");  // never taken
    root.Write(".hidden.jpg");  // hidden files are taken
    root.Write("notes.txt");
    root.Write("a-sub/z.jpeg");
    root.Write("a-sub/deeper/f.bmp");
    root.Write("b-sub/e.jpg");
    root.Write(".hidden-folder/g.jpg");  // hidden folders are skipped

    std::vector<std::string> found;
    SearchFiles(root.path(), kPictures, found);
    const std::vector<std::string> expected = {
        root / ".hidden.jpg",        root / "b.jpg",       root / "c.png", root / "a-sub/z.jpeg",
        root / "a-sub/deeper/f.bmp", root / "b-sub/e.jpg",
    };
    EXPECT_EQ(found, expected);
}

TEST(SearchFiles, AppendsAndToleratesMissingOrEmptyFolders) {
    testing::TempFolder root;
    root.Write("one.avi");
    std::vector<std::string> found = {"kept"};
    // The trailing slash gives no doubled separator in the result; the missing folder and the
    // empty path add nothing and raise nothing.
    SearchFiles(root.path() + "/", ".avi;.mov;.mp4;.wmv", found);
    SearchFiles(root / "missing", ".avi", found);
    SearchFiles("", ".avi", found);
    EXPECT_EQ(found, (std::vector<std::string>{"kept", root / "one.avi"}));
}

TEST(SearchFiles, EntriesThatCannotBeExaminedAreSkippedWithALine) {
    testing::TempFolder root;
    root.Write("a.jpg");
    root.Write("sub/b.jpg");
    // loop.jpg points at itself and dangling.jpg at a missing target, so neither can be examined;
    // each gives one line and the search goes on.
    std::filesystem::create_symlink("loop.jpg", root / "loop.jpg");
    std::filesystem::create_symlink("absent", root / "sub/dangling.jpg");
    std::vector<std::string> lines;
    SetSkippedEntrySink([&lines](const std::string& line) { lines.push_back(line); });
    std::vector<std::string> found;
    SearchFiles(root.path(), kPictures, found);
    // The sink is global, so it is reset before the captured vector goes out of scope.
    SetSkippedEntrySink(nullptr);
    EXPECT_EQ(found, (std::vector<std::string>{root / "a.jpg", root / "sub/b.jpg"}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("loop.jpg skipped"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("dangling.jpg skipped"), std::string::npos) << lines[1];
}

TEST(FileExtension, TakesTheLastDot) {
    EXPECT_EQ(FileExtension("a.b.jpg"), ".jpg");
    EXPECT_EQ(FileExtension("plain"), "");
    // A name whose only dot is its first character has no extension.
    EXPECT_EQ(FileExtension(".profile"), "");
}

}  // namespace
}  // namespace tesselux
