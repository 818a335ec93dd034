#include "dynamics/PhotoIntakeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tesselux::testing {
namespace {

// What goes wrong on the way in: full disks, half-written and undecodable
// files, refused copies and removals.
class PhotoIntakeFailureTest : public PhotoIntakeTest {};

TEST_F(PhotoIntakeFailureTest, ARefusedCopyLeavesThePhotoAndIsRetried) {
    fs::remove(library);
    root.Write("library", "a file where the folder should be");
    Drop("a.jpg", 4);
    timers.Advance(5000);
    EXPECT_TRUE(Logged(" - Warning: Booth photo not copied into the library"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(fs::exists(booth + "/a.jpg"));
    EXPECT_TRUE(timers.IsEnabled("NewTimer") || timers.IsEnabled("WaitTimer"));

    fs::remove(library);
    fs::create_directories(library);
    timers.Advance(4000);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(testing::ReadFile(library + "/a.jpg"), JpegBytes(4));
    EXPECT_FALSE(fs::exists(booth + "/a.jpg"));
    int announcements = 0;
    for (const auto& line : console.log().Lines()) {
        announcements += line.find("New photo: a.jpg") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(announcements, 1);
}

TEST_F(PhotoIntakeFailureTest, AFullDiskStopsIntakeWithoutAHalfFile) {
    intake->writeFile = [](const std::string& path, std::span<const std::uint8_t> bytes) {
        // Half the photo reaches the disk, then it is full.
        const auto half = bytes.first(bytes.size() / 2);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(half.data()), static_cast<long>(half.size()));
        return WriteOutcome{WriteOutcome::Stage::Write, "No space left on device"};
    };
    Drop("a.jpg");
    timers.Advance(5000);
    EXPECT_EQ(view.Status(2),
              "Booth intake stopped: the library folder cannot be written (disk full?)");
    EXPECT_TRUE(Logged("(No space left on device)"));
    EXPECT_FALSE(timers.IsEnabled("NewTimer"));
    EXPECT_FALSE(timers.IsEnabled("WaitTimer"));
    EXPECT_EQ(Pictures(library), 0);
    EXPECT_EQ(Temporaries(), 0);
    EXPECT_TRUE(fs::exists(booth + "/a.jpg"));

    // Space made, the dynamics started again: the photo comes in.
    intake->writeFile = WriteWholeFile;
    timers.Start("NewTimer");
    timers.Advance(3000);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(Kept(), 1);
}

// On a real small file system (a tmpfs of 64 KiB named by
// TESSELUX_SMALL_DISK; skipped without one) the kernel's own "no space"
// takes the same road.
TEST_F(PhotoIntakeFailureTest, ARealFullDiskLeavesNothingBehind) {
    const char* small = std::getenv("TESSELUX_SMALL_DISK");
    if (small == nullptr) {
        GTEST_SKIP() << "no small file system named by TESSELUX_SMALL_DISK";
    }
    const std::string full = std::string(small) + "/library";
    fs::remove_all(full);
    fs::create_directories(full);
    console.values().SetText("LibraryFolder", full);
    cv::Mat noise(200, 300, CV_8UC3);
    cv::randu(noise, 0, 255);
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", noise, bytes, {cv::IMWRITE_JPEG_QUALITY, 100});
    ASSERT_GT(bytes.size(), 64u * 1024);
    root.Write("event/booth/big.jpg", std::string(bytes.begin(), bytes.end()));
    timers.Advance(5000);
    EXPECT_EQ(view.Status(2),
              "Booth intake stopped: the library folder cannot be written (disk full?)");
    EXPECT_TRUE(fs::is_empty(full));
    EXPECT_TRUE(fs::exists(booth + "/big.jpg"));
    fs::remove_all(full);
}

TEST_F(PhotoIntakeFailureTest, AHalfWrittenPhotoWaitsForItsRest) {
    const std::string whole = JpegBytes(5);
    root.Write("event/booth/a.jpg", whole.substr(0, whole.size() / 2));
    timers.Advance(6000);  // unchanged across polls, but it does not decode
    EXPECT_EQ(intake->BoothState(), 0);
    EXPECT_FALSE(Logged("New photo"));
    root.Write("event/booth/a.jpg", whole);
    timers.Advance(6000);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(testing::ReadFile(library + "/a.jpg"), whole);
    EXPECT_EQ(Temporaries(), 0);
}

TEST_F(PhotoIntakeFailureTest, APhotoThatNeverDecodesIsPutAsideAfterAMinute) {
    const std::string whole = JpegBytes(5);
    root.Write("event/booth/a.jpg", whole.substr(0, whole.size() - 40));
    timers.Advance(30'000);
    Drop("b.jpg");
    timers.Advance(5000);  // the broken picture holds up no other photo
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b.jpg"}));
    intake->RestEnded();
    timers.Advance(26'000);  // a poll 59 s after the one that first saw "a.jpg"
    EXPECT_TRUE(fs::exists(booth + "/a.jpg"));
    timers.Advance(2000);
    EXPECT_FALSE(fs::exists(booth + "/a.jpg"));
    EXPECT_TRUE(fs::exists(root / "event/Rejected/a.jpg"));
    EXPECT_TRUE(
        Logged(" - Photo put aside in the Rejected folder, it cannot be read as a picture: a.jpg"));
    EXPECT_EQ(Kept(), 2);

    // A second rejected file of the same name keeps the first.
    root.Write("event/booth/a.jpg", "no picture");
    timers.Advance(64'000);
    EXPECT_TRUE(fs::exists(root / "event/Rejected/a (2).jpg"));
    EXPECT_EQ(Kept(), 3);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(PhotoIntakeFailureTest, RepeatedNamesNeverOverwriteAnEarlierPhoto) {
    console.values().SetFlag("SWCopyBooth", true);
    root.Write("library/IMG_0001.JPG", JpegBytes(1));
    Drop("IMG_0001.JPG", 2);
    Drop("card2/IMG_0001.JPG", 3);
    TakeInOne();
    TakeInOne();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"IMG_0001 (3).JPG", "IMG_0001 (2).JPG"}));
    EXPECT_EQ(testing::ReadFile(library + "/IMG_0001.JPG"), JpegBytes(1));
    EXPECT_EQ(testing::ReadFile(library + "/IMG_0001 (2).JPG"), JpegBytes(2));
    EXPECT_EQ(testing::ReadFile(library + "/IMG_0001 (3).JPG"), JpegBytes(3));
    EXPECT_TRUE(
        Logged(" - Name already in the library, photo taken in as: IMG_0001.JPG -> "
               "IMG_0001 (2).JPG"));
    EXPECT_EQ(Kept(), 3);

    // The booth starts its numbering again: a new photo at the same path.
    intake->RestEnded();
    Drop("IMG_0001.JPG", 4);
    TakeInOne();
    EXPECT_EQ(Listed().front(), "IMG_0001 (4).JPG");
    EXPECT_EQ(testing::ReadFile(library + "/IMG_0001 (4).JPG"), JpegBytes(4));
    int announced = 0;
    for (const auto& line : console.log().Lines()) {
        announced += line.find("New photo: IMG_0001.JPG ((copied))") != std::string::npos;
    }
    EXPECT_EQ(announced, 3);
    EXPECT_EQ(testing::ReadFile(root / "copies/IMG_0001.JPG"), JpegBytes(2));
    EXPECT_EQ(testing::ReadFile(root / "copies/IMG_0001 (3).JPG"), JpegBytes(4));
    EXPECT_EQ(Kept(), 4);
}

TEST_F(PhotoIntakeFailureTest, FileWorkRunsInTheBackgroundAndSurvivesAStop) {
    Make(held);
    Drop("a.jpg");
    Drop("b.jpg");
    // The poll only asks for the booth folder's listing: a slow share never
    // holds up the interface thread.
    timers.Advance(2000);
    ASSERT_EQ(held.jobs.size(), 1u);
    timers.Advance(10'000);  // polls meanwhile start nothing more
    EXPECT_EQ(held.jobs.size(), 1u);
    held.Finish();  // first sight: they may still be written
    EXPECT_TRUE(held.jobs.empty());
    timers.Advance(2000);
    held.Finish();                    // unchanged since
    ASSERT_EQ(held.jobs.size(), 1u);  // reading "a.jpg" to see it is whole
    EXPECT_EQ(intake->BoothState(), 0);
    held.Finish();
    EXPECT_EQ(intake->BoothState(), 2);

    timers.Advance(1000);
    ASSERT_EQ(held.jobs.size(), 1u);  // the copy into the library
    // "Reset dynamic mode" stops every timer while the copy runs.
    timers.Stop("NewTimer");
    timers.Stop("WaitTimer");
    timers.Advance(10'000);
    held.Finish();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(Kept(), 2);

    // A reset during the pause: the next poll resumes the take-in.
    intake->RestEnded();
    timers.Advance(2000);
    held.Finish();  // the listing
    held.Finish();  // reading "b.jpg"
    ASSERT_TRUE(timers.IsEnabled("WaitTimer"));
    timers.Stop("WaitTimer");
    timers.Stop("NewTimer");
    timers.Start("NewTimer");  // "Start Dynamics"
    timers.Advance(3000);
    held.Finish();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b.jpg", "a.jpg"}));
    EXPECT_EQ(Kept(), 2);
}

// "Rejected" cannot be made (a file of that name, or the booth folder at the
// root of a read-only share): the file that cannot be put aside is said once
// and stays, and every photo behind it still comes in.
TEST_F(PhotoIntakeFailureTest, AFileThatCannotBePutAsideHoldsUpNoPhoto) {
    root.Write("event/Rejected", "a file where the folder would go");
    root.Write("event/booth/broken.jpg", "no picture");
    timers.Advance(64'000);
    EXPECT_TRUE(fs::exists(booth + "/broken.jpg"));
    const std::string refused =
        "Cannot be put aside in the Rejected folder, it stays in the booth folder: broken.jpg";
    EXPECT_TRUE(Logged(" - Warning: " + refused + " ("));
    EXPECT_EQ(view.Status(3), refused);

    for (int i = 1; i <= 3; ++i) {
        Drop("p" + std::to_string(i) + ".jpg", i);
        TakeInOne();
    }
    EXPECT_EQ(Listed(), (std::vector<std::string>{"p3.jpg", "p2.jpg", "p1.jpg"}));
    timers.Advance(120'000);
    int warnings = 0;
    for (const auto& line : console.log().Lines()) {
        warnings += line.find("put aside") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);

    // The operator takes it away: the status bar lets go of it.
    fs::remove(booth + "/broken.jpg");
    timers.Advance(2000);
    EXPECT_EQ(view.Status(3), "");
}

// A booth that writes a long transfer in parts, pausing 5 s between them
// after its first minute: the minute counts from the last change, so a file
// still being written is never put aside.
TEST_F(PhotoIntakeFailureTest, ASlowTransferIsNotPutAsideWhileItIsWritten) {
    cv::Mat noise(300, 400, CV_8UC3);
    cv::randu(noise, 0, 255);
    std::vector<std::uint8_t> encoded;
    cv::imencode(".jpg", noise, encoded);
    const std::string whole(encoded.begin(), encoded.end());
    const std::string path = booth + "/slow.jpg";
    constexpr int kParts = 20;  // one every 5 s: 100 s in all
    const std::size_t part = whole.size() / kParts + 1;
    for (std::size_t at = 0; at < whole.size(); at += part) {
        std::ofstream(path, std::ios::binary | std::ios::app) << whole.substr(at, part);
        timers.Advance(5000);
        ASSERT_FALSE(fs::exists(root / "event/Rejected/slow.jpg")) << "after " << at << " bytes";
    }
    timers.Advance(5000);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"slow.jpg"}));
    EXPECT_EQ(testing::ReadFile(library + "/slow.jpg"), whole);
    EXPECT_FALSE(fs::exists(root / "event/Rejected"));
    intake->RestEnded();

    // A writer that stops for good: a minute after its last change.
    root.Write("event/booth/stuck.jpg", whole.substr(0, whole.size() / 2));
    timers.Advance(30'000);
    std::ofstream(booth + "/stuck.jpg", std::ios::binary | std::ios::app) << whole.substr(0, 100);
    timers.Advance(58'000);
    EXPECT_TRUE(fs::exists(booth + "/stuck.jpg"));
    timers.Advance(4000);
    EXPECT_TRUE(fs::exists(root / "event/Rejected/stuck.jpg"));
}

// A read-only share: the verified copy stands in the library, but the booth
// file stays. The test puts the same file back under the same path and time,
// which is all the poll can see of a removal that failed.
TEST_F(PhotoIntakeFailureTest, APhotoWhoseRemovalFailedIsNotTakenInAgain) {
    const std::string path = Drop("a.jpg", 3);
    const auto changed = fs::last_write_time(path);
    TakeInOne();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"a.jpg"}));
    Drop("a.jpg", 3);
    fs::last_write_time(path, changed);
    for (int i = 0; i < 5; ++i) {
        TakeInOne();
    }
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(Pictures(library), 1);

    // Written anew under that name, it is a new photo.
    Drop("a.jpg", 4);
    fs::last_write_time(path, changed + std::chrono::seconds(9));
    TakeInOne();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a (2).jpg", "a.jpg"}));
}

// The copy and library folders placed inside the booth folder: their
// pictures are the program's own and never come back as new photos.
TEST_F(PhotoIntakeFailureTest, TheProgramsOwnFoldersInsideTheBoothFolderAreNotScanned) {
    library = booth + "/library";
    root.Write("event/booth/library/tile.jpg", JpegBytes(9));
    console.values().SetText("LibraryFolder", library);
    fs::create_directories(booth + "/copies");
    console.values().SetText("CopyFolder", booth + "/copies/");  // written with a separator
    console.values().SetFlag("SWCopyBooth", true);
    Drop("a.jpg", 1);
    Drop("b.jpg", 2);
    for (int i = 0; i < 6; ++i) {
        TakeInOne();
    }
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b.jpg", "a.jpg"}));
    EXPECT_EQ(Pictures(library), 3);
    EXPECT_EQ(Pictures(booth + "/copies"), 2);
    EXPECT_EQ(intake->PhotosTakenIn(), 2);
}

// With a backlog, the photo that arrived first comes first, whatever its
// name: a booth that restarts its numbering must not let later photos jump
// ahead.
TEST_F(PhotoIntakeFailureTest, ABacklogIsTakenInOrderOfArrival) {
    const auto now = fs::file_time_type::clock::now();
    const char* names[] = {"IMG_0950.jpg", "IMG_0001.jpg", "IMG_0002.jpg"};
    for (int i = 0; i < 3; ++i) {
        fs::last_write_time(Drop(names[i], i), now - std::chrono::minutes(10 - i));
    }
    for (int i = 0; i < 3; ++i) {
        TakeInOne();
    }
    EXPECT_EQ(Listed(), (std::vector<std::string>{"IMG_0002.jpg", "IMG_0001.jpg", "IMG_0950.jpg"}));
}

TEST_F(PhotoIntakeFailureTest, EveryPollKeepsTheStatusBarCurrent) {
    timers.Advance(2000);
    EXPECT_EQ(view.Status(0).substr(view.Status(0).size() - 3), " MB");
    EXPECT_FALSE(view.Status(5).empty());
    EXPECT_EQ(view.StatusWidth(5), 0);
    timers.Advance(58'000);  // the poll at a full minute lays the bar out again
    EXPECT_GT(view.StatusWidth(5), 0);
}

}  // namespace
}  // namespace tesselux::testing
