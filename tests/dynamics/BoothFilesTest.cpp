#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>

#include "dynamics/live/BoothFiles.h"
#include "dynamics/live/BoothListing.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Encoded(const char* extension) {
    cv::Mat picture(40, 60, CV_8UC3);
    cv::randu(picture, 0, 255);
    std::vector<std::uint8_t> bytes;
    cv::imencode(extension, picture, bytes);
    return bytes;
}

TEST(BoothFilesTest, OnlyWholePicturesDecode) {
    for (const char* extension : {".jpg", ".png", ".bmp"}) {
        SCOPED_TRACE(extension);
        auto bytes = Encoded(extension);
        EXPECT_TRUE(DecodesAsPicture(bytes));
        bytes.resize(bytes.size() * 2 / 3);  // a booth still writing it
        EXPECT_FALSE(DecodesAsPicture(bytes));
    }
    EXPECT_FALSE(DecodesAsPicture({}));
    const std::string text = "not a picture";
    EXPECT_FALSE(DecodesAsPicture(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
}

// A small picture whose header claims a far larger size: a few hundred
// bytes that would pass for a 65000 x 65000 photo.
std::vector<std::uint8_t> ClaimingHugeSize(const char* extension) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(extension, cv::Mat(16, 16, CV_8UC3, cv::Scalar(90, 120, 150)), bytes);
    const auto put16 = [&](std::size_t at) {
        bytes[at] = 0xFD;
        bytes[at + 1] = 0xE8;  // 65000
    };
    if (bytes[0] == 0xFF) {
        for (std::size_t at = 2; at + 8 < bytes.size(); ++at) {
            if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {  // the frame header
                put16(at + 5);
                put16(at + 7);
                break;
            }
        }
    } else {  // PNG: width and height in the header chunk
        put16(18);
        put16(22);
    }
    return bytes;
}

TEST(BoothFilesTest, APictureThatOnlyClaimsAHugeSizeDoesNotDecode) {
    for (const char* extension : {".jpg", ".png"}) {
        SCOPED_TRACE(extension);
        const auto liar = ClaimingHugeSize(extension);
        ASSERT_LT(liar.size(), 2000u);
        EXPECT_FALSE(DecodesAsPicture(liar));
    }
}

TEST(BoothFilesTest, UniqueNamesCountUpPastTakenOnes) {
    testing::TempFolder folder;
    EXPECT_EQ(UniqueNameIn(folder.path(), "IMG_0001.JPG"), "IMG_0001.JPG");
    folder.Write("IMG_0001.JPG");
    folder.Write("IMG_0001 (2).JPG");
    EXPECT_EQ(UniqueNameIn(folder.path(), "IMG_0001.JPG"), "IMG_0001 (3).JPG");
    folder.Write("noextension");
    EXPECT_EQ(UniqueNameIn(folder.path(), "noextension"), "noextension (2)");
}

std::string Jpeg(int seed) {
    std::vector<std::uint8_t> bytes;
    // Seeds far apart: JPEG quantisation makes near colours the same file.
    cv::imencode(".jpg", cv::Mat(24, 32, CV_8UC3, cv::Scalar(seed * 60 % 256, 90, 160)), bytes);
    return {bytes.begin(), bytes.end()};
}

// A booth folder, a library and a copy folder; the booth may save a new
// photo at any moment of a take-in.
class TakeInTest : public ::testing::Test {
protected:
    testing::TempFolder root;
    std::string library = root / "library";
    std::string copies = root / "copies";
    std::string photo = root.Write("booth/IMG_0001.JPG", Jpeg(1));

    TakeInTest() {
        fs::create_directories(library);
        fs::create_directories(copies);
    }

    // Writes as the intake does; before the first write into `folder`, the
    // booth renames a new photo over the name.
    WriteFileFunction SecondPhotoDuringWriteInto(const std::string& folder) {
        return [this, folder, done = false](const std::string& path,
                                            std::span<const std::uint8_t> bytes) mutable {
            if (!done && fs::path(path).parent_path() == fs::path(folder)) {
                done = true;
                fs::rename(root.Write("booth/.incoming", Jpeg(2)), photo);
            }
            return WriteWholeFile(path, bytes);
        };
    }

    static int Files(const std::string& folder) {
        int count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            count += entry.is_regular_file() ? 1 : 0;
        }
        return count;
    }
};

TEST_F(TakeInTest, APhotoSavedUnderTheNameDuringTheCopyStaysInTheBoothFolder) {
    const TakeInResult result = TakeIn(photo, library, "", "", SecondPhotoDuringWriteInto(library));
    ASSERT_EQ(result.library.kind, CopyResult::Kind::Copied);
    EXPECT_EQ(testing::ReadFile(result.library.finalPath), Jpeg(1));
    EXPECT_EQ(testing::ReadFile(photo), Jpeg(2));  // the second photo, untouched
    EXPECT_TRUE(result.boothProblem.empty());
    EXPECT_EQ(Files(root / "booth"), 1);
    EXPECT_EQ(Files(library), 1);
}

TEST_F(TakeInTest, AFailedCopyPutsThePhotoBackBesideANewOneOfTheSameName) {
    fs::remove(library);
    root.Write("library", "a file where the folder should be");
    const TakeInResult result =
        TakeIn(photo, library, "", "", [&](const std::string& path, auto bytes) {
            fs::rename(root.Write("booth/.incoming", Jpeg(2)), photo);
            return WriteWholeFile(path, bytes);
        });
    EXPECT_EQ(result.library.kind, CopyResult::Kind::Refused);
    EXPECT_EQ(result.putBackAs, root / "booth/IMG_0001 (2).JPG");
    EXPECT_EQ(testing::ReadFile(photo), Jpeg(2));
    EXPECT_EQ(testing::ReadFile(result.putBackAs), Jpeg(1));
    EXPECT_EQ(Files(root / "booth"), 2);
}

TEST_F(TakeInTest, EveryPhotoGetsItsOwnOriginalInTheCopyFolder) {
    // The copy made at detection holds this very photo: it is the original.
    const std::string detected = root.Write("copies/IMG_0001.JPG", Jpeg(1));
    TakeInResult result = TakeIn(photo, library, copies, detected, WriteWholeFile);
    ASSERT_EQ(result.library.kind, CopyResult::Kind::Copied);
    EXPECT_EQ(result.original, detected);
    EXPECT_EQ(Files(copies), 1);

    // The booth saved another photo under the name after that copy: it gets
    // a copy of its own.
    photo = root.Write("booth/IMG_0001.JPG", Jpeg(2));
    result = TakeIn(photo, library, copies, detected, WriteWholeFile);
    ASSERT_EQ(result.library.kind, CopyResult::Kind::Copied);
    EXPECT_EQ(result.original, copies + "/IMG_0001 (2).JPG");
    EXPECT_EQ(testing::ReadFile(result.original), Jpeg(2));
    EXPECT_EQ(testing::ReadFile(detected), Jpeg(1));

    // A copy folder that is gone: the photo still comes in, and says why.
    fs::remove_all(copies);
    photo = root.Write("booth/IMG_0001.JPG", Jpeg(3));
    result = TakeIn(photo, library, copies, "", WriteWholeFile);
    EXPECT_EQ(result.library.kind, CopyResult::Kind::Copied);
    EXPECT_TRUE(result.original.empty());
    EXPECT_FALSE(result.originalProblem.empty());
    EXPECT_EQ(Files(library), 3);
}

TEST_F(TakeInTest, TheReducedCopyReplacesOnlyAPhotoWhoseOriginalIsKept) {
    const std::string inLibrary = root.Write("library/a.jpg", Jpeg(1));
    const cv::Mat reduced(12, 16, CV_8UC3, cv::Scalar(1, 2, 3));
    // No original, or another photo's: the library keeps the full size.
    for (const std::string& original : {copies + "/a.jpg", root.Write("copies/b.jpg", Jpeg(2))}) {
        const std::string warning = WriteReducedOverOriginal(inLibrary, original, reduced, 90);
        EXPECT_NE(warning.find("(" + copies + ")"), std::string::npos) << warning;
        EXPECT_EQ(testing::ReadFile(inLibrary), Jpeg(1));
    }
    const std::string original = root.Write("copies/a.jpg", Jpeg(1));
    EXPECT_EQ(WriteReducedOverOriginal(inLibrary, original, reduced, 90), "");
    EXPECT_EQ(cv::imread(inLibrary).size(), reduced.size());
    EXPECT_EQ(testing::ReadFile(original), Jpeg(1));
}

TEST_F(TakeInTest, HeldPhotosGoBackUnderAFreeName) {
    root.Write("booth/day1/.tesselux-held-1-IMG_0005.JPG.part", "five");
    root.Write("booth/.tesselux-held-2-IMG_0001.JPG.part", "an older one");
    root.Write("booth/.tesselux-temp-x.jpg.part", "not held");
    EXPECT_EQ(PutBackHeldFiles(root / "booth"), 2);
    EXPECT_EQ(testing::ReadFile(root / "booth/day1/IMG_0005.JPG"), "five");
    EXPECT_EQ(testing::ReadFile(photo), Jpeg(1));
    EXPECT_EQ(testing::ReadFile(root / "booth/IMG_0001 (2).JPG"), "an older one");
    EXPECT_TRUE(fs::exists(root / "booth/.tesselux-temp-x.jpg.part"));
}

// Moving aside to another file system copies; the original goes only when
// it stood unchanged through the copy.
TEST_F(TakeInTest, AMoveAcrossFileSystemsNeverCutsAFileStillBeingWritten) {
    const std::string target = root / "Rejected/IMG_0001.JPG";
    fs::create_directories(root / "Rejected");
    std::string reason;
    {
        std::ofstream writer(photo, std::ios::binary | std::ios::app);
        const std::string moved =
            MoveAcross(photo, target, reason, [&](const std::string& from, const std::string& to) {
                const std::string problem = CopyWholeFile(from, to);
                writer << "more bytes" << std::flush;  // the writer goes on
                return problem;
            });
        EXPECT_EQ(moved, "");
        EXPECT_FALSE(reason.empty());
    }
    EXPECT_EQ(testing::ReadFile(photo), Jpeg(1) + "more bytes");
    EXPECT_EQ(Files(root / "Rejected"), 0);
    EXPECT_EQ(Files(root / "booth"), 1);

    // Finished: it moves, and a new photo saved under its name meanwhile stays.
    const std::string moved =
        MoveAcross(photo, target, reason, [&](const std::string& from, const std::string& to) {
            fs::rename(root.Write("booth/.incoming", Jpeg(2)), photo);
            return CopyWholeFile(from, to);
        });
    EXPECT_EQ(moved, target);
    EXPECT_EQ(testing::ReadFile(target), Jpeg(1) + "more bytes");
    EXPECT_EQ(testing::ReadFile(photo), Jpeg(2));
    EXPECT_EQ(Files(root / "booth"), 1);
}

// The same through MoveAside, onto a real second file system when the
// machine has one (/dev/shm).
TEST_F(TakeInTest, MoveAsideCopiesOntoAnotherFileSystem) {
    const auto here = VersionOf(root.path());
    const auto there = VersionOf("/dev/shm");
    if (!here || !there || here->device == there->device) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    testing::TempFolder unused;  // a unique name under /dev/shm
    const std::string folder = "/dev/shm/" + fs::path(unused.path()).filename().string();
    std::string reason;
    const std::string moved = MoveAside(photo, folder + "/Rejected", reason);
    EXPECT_EQ(moved, folder + "/Rejected/IMG_0001.JPG") << reason;
    EXPECT_EQ(testing::ReadFile(moved), Jpeg(1));
    EXPECT_FALSE(fs::exists(photo));
    EXPECT_EQ(Files(root / "booth"), 0);
    fs::remove_all(folder);
}

// The walk of the booth folder: pictures in any letter case, a folder's own
// files before its subfolders', the program's folders left out however their
// path is written, hidden and linked folders not followed.
TEST(BoothFilesTest, TheBoothListingLeavesOutTheProgramsOwnFolders) {
    testing::TempFolder root;
    for (const char* file : {"booth/b.JPG", "booth/a.png", "booth/notes.txt", "booth/sub/c.jpeg",
                             "booth/copies/a.png", "booth/.hidden/d.jpg", "booth/lib/tile.jpg"}) {
        root.Write(file, "12345");
    }
    std::filesystem::create_directory_symlink(root / "booth/sub", root / "booth/zlink");
    const std::vector<BoothFile> found =
        ListBoothFolder(root / "booth/", ".jpg;.jpeg;.png;.bmp",
                        {root / "booth/copies/", root / "booth/sub/../lib", "", root / "missing"});
    std::vector<std::string> paths;
    for (const BoothFile& file : found) {
        paths.push_back(file.path);
        EXPECT_EQ(file.size, 5u);
        EXPECT_EQ(file.changed, std::filesystem::last_write_time(file.path));
    }
    EXPECT_EQ(paths, (std::vector<std::string>{root / "booth/a.png", root / "booth/b.JPG",
                                               root / "booth/sub/c.jpeg"}));
    EXPECT_TRUE(ListBoothFolder(root / "missing", ".jpg", {}).empty());
}

}  // namespace
}  // namespace tesselux
