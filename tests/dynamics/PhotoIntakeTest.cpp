#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "dynamics/console/Console.h"
#include "dynamics/live/PhotoIntake.h"
#include "dynamics/live/PhotoList.h"
#include "dynamics/live/PhotoQueue.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace tesselux {
namespace {

// Work that waits until the test lets it run, as a worker thread would.
class HeldWork final : public BackgroundWork {
public:
    void Run(std::function<void()> work, std::function<void()> done) override {
        jobs.push_back({std::move(work), std::move(done)});
    }
    void Finish() {
        auto pending = std::move(jobs);
        jobs.clear();
        for (auto& job : pending) {
            job.first();
            job.second();
        }
    }
    std::vector<std::pair<std::function<void()>, std::function<void()>>> jobs;
};

std::string JpegBytes(int seed = 0) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", cv::Mat(24, 32, CV_8UC3, cv::Scalar(seed % 256, 90, 160)), bytes);
    return {bytes.begin(), bytes.end()};
}

class PhotoIntakeTest : public ::testing::Test, protected testing::FakePorts {
protected:
    testing::TempFolder root;
    Console console{ports(), KnownFolders{}};
    PhotoList list{console.photoGrid()};
    ImmediateWork immediate;
    HeldWork held;
    std::unique_ptr<PhotoIntake> intake;

    std::string booth = root / "event/booth";
    std::string library = root / "library";

    void SetUp() override {
        fs::create_directories(booth);
        fs::create_directories(library);
        fs::create_directories(root / "copies");
        console.texts() = InterfaceTexts::BuiltInEnglish();
        console.values().SetText("BoothFolder", booth);
        console.values().SetText("LibraryFolder", library);
        console.values().SetText("CopyFolder", root / "copies");
        console.folders().LibraryCacheFile = root.Write("Settings/library.dat", "cache");
        // A one-second Pause keeps the cases short.
        console.values().SetNumber("WaitBar", 2);
        Make(immediate);
    }

    void Make(BackgroundWork& work) {
        intake = std::make_unique<PhotoIntake>(console, list, work);
        timers.Define("NewTimer", 2000, [this] { intake->CheckForNewImage(); });
        timers.Define("WaitTimer", 200, [this] { intake->WaitTimerTimer(); });
        timers.Start("NewTimer");
    }

    std::string Drop(const std::string& relative, int seed = 0) {
        return root.Write("event/booth/" + relative, JpegBytes(seed));
    }

    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (int row = 1; row <= list.Count(); ++row) {
            names.push_back(console.photoGrid().Cell(1, row));
        }
        return names;
    }

    // Picture files wherever a photo may rightly be: the library, the booth
    // folder, "Rejected". Temporary copies do not count.
    static int Pictures(const std::string& folder) {
        int count = 0;
        std::error_code ignored;
        if (!fs::exists(folder, ignored)) {
            return 0;
        }
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            count += entry.is_regular_file() && name.front() != '.' ? 1 : 0;
        }
        return count;
    }
    int Kept() const {
        return Pictures(library) + Pictures(booth) + Pictures(root / "event/Rejected");
    }
    int Temporaries() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(library)) {
            count += entry.path().filename().string().front() == '.' ? 1 : 0;
        }
        return count;
    }

    bool Logged(const std::string& text) {
        for (const auto& line : console.log().Lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // One photo taken in and its placement's rest ended.
    void TakeInOne() {
        timers.Advance(5000);
        intake->RestEnded();
    }
};

TEST_F(PhotoIntakeTest, PhotosArrivingTogetherAreTakenInOnePerRest) {
    Drop("a.jpg", 1);
    Drop("b.jpg", 2);
    Drop("c.jpg", 3);
    timers.Advance(2000);  // first sight: they may still be written
    EXPECT_EQ(intake->BoothState(), 0);
    timers.Advance(2000);  // unchanged: "a.jpg" is detected
    EXPECT_EQ(intake->BoothState(), 3);
    EXPECT_EQ(console.values().Integer("WaitBar"), 2);
    EXPECT_EQ(view.Status(2), "Booth image mode");
    EXPECT_TRUE(Logged(" - New photo: a.jpg"));
    EXPECT_FALSE(timers.IsEnabled("NewTimer"));
    timers.Advance(800);
    EXPECT_EQ(list.Count(), 0);
    timers.Advance(200);  // one second after the detection
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(console.photoGrid().GetRow(1), (StringGrid::Row{"1", "a.jpg", "0", "x"}));
    EXPECT_EQ(intake->BoothState(), 2);
    EXPECT_FALSE(timers.IsEnabled("WaitTimer"));

    timers.Advance(20'000);  // no rest has ended: nothing more comes in
    EXPECT_EQ(list.Count(), 1);

    intake->RestEnded();
    EXPECT_EQ(intake->BoothState(), 0);
    timers.Advance(3000);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b.jpg", "a.jpg"}));
    intake->RestEnded();
    timers.Advance(3000);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(intake->PhotosTakenIn(), 3);
    EXPECT_EQ(Pictures(library), 3);
    EXPECT_EQ(Pictures(booth), 0);
    EXPECT_EQ(testing::ReadFile(library + "/b.jpg"), JpegBytes(2));
}

TEST_F(PhotoIntakeTest, AnyExtensionCaseAndSubfoldersLandFlatInTheLibrary) {
    std::vector<std::string> announced;
    intake->photoTakenIn = [&](const std::string& path) { announced.push_back(path); };
    Drop("IMG_0001.JPG");
    Drop("day1/Snap.Jpeg");
    root.Write("event/booth/day1/deeper/pic.PNG", [] {
        std::vector<std::uint8_t> bytes;
        cv::imencode(".png", cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)), bytes);
        return std::string(bytes.begin(), bytes.end());
    }());
    root.Write("event/booth/notes.txt", "not a picture");
    for (int i = 0; i < 3; ++i) {
        TakeInOne();
    }
    EXPECT_EQ(Listed(), (std::vector<std::string>{"pic.PNG", "Snap.Jpeg", "IMG_0001.JPG"}));
    for (const char* name : {"IMG_0001.JPG", "Snap.Jpeg", "pic.PNG"}) {
        EXPECT_TRUE(fs::is_regular_file(library + "/" + name)) << name;
    }
    EXPECT_EQ(announced.back(), library + "/pic.PNG");
    EXPECT_EQ(Pictures(booth), 1);  // only the text file stays
    EXPECT_TRUE(fs::exists(booth + "/notes.txt"));
}

TEST_F(PhotoIntakeTest, EveryRefreshSpinthPhotoDropsTheLibraryCache) {
    console.values().SetNumber("RefreshSpin", 25);
    for (int i = 1; i <= 25; ++i) {
        Drop("p" + std::to_string(i) + ".jpg", i);
        TakeInOne();
        ASSERT_EQ(intake->PhotosTakenIn(), i);
        EXPECT_EQ(fs::exists(console.folders().LibraryCacheFile), i < 25) << i;
    }
}

TEST_F(PhotoIntakeTest, DefaultRefreshIsTheFiftiethPhoto) {
    for (int i = 1; i <= 50; ++i) {
        Drop("p" + std::to_string(i) + ".jpg", i);
        TakeInOne();
        if (i == 49) {
            EXPECT_TRUE(fs::exists(console.folders().LibraryCacheFile));
        }
    }
    EXPECT_EQ(intake->PhotosTakenIn(), 50);
    EXPECT_FALSE(fs::exists(console.folders().LibraryCacheFile));
}

TEST_F(PhotoIntakeTest, CopyFolderGetsACopyAndTheLogSaysSo) {
    console.values().SetFlag("SWCopyBooth", true);
    Drop("a.jpg", 7);
    TakeInOne();
    EXPECT_TRUE(Logged(" - New photo: a.jpg ((copied))"));
    EXPECT_EQ(testing::ReadFile(root / "copies/a.jpg"), JpegBytes(7));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.jpg"}));

    // A copy folder that cannot be written is reported, never claimed.
    console.values().SetText("CopyFolder", root / "copies/a.jpg");
    Drop("b.jpg");
    TakeInOne();
    EXPECT_TRUE(Logged(" - New photo: b.jpg"));
    EXPECT_FALSE(Logged("b.jpg ((copied))"));
    // The warning names the folder that failed, once.
    int warnings = 0;
    for (const auto& line : console.log().Lines()) {
        warnings += line.find(" - Warning: snapshot image could not be saved (" +
                              root / "copies/a.jpg) ") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(Logged("saved (" + booth));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b.jpg", "a.jpg"}));
    EXPECT_EQ(intake->TakeKeptOriginal("a.jpg"), root / "copies/a.jpg");
    EXPECT_EQ(intake->TakeKeptOriginal("a.jpg"), "");  // asked once
    EXPECT_EQ(intake->TakeKeptOriginal("b.jpg"), "");
}

// The booth saves a second photo under the name of one being taken in.
TEST_F(PhotoIntakeTest, APhotoRenamedOverTheNameDuringTheCopyIsNotRemoved) {
    Drop("IMG_0001.JPG", 10);
    // Every job works with its own copy of the write function: the state
    // lives outside it.
    bool renamed = false;
    intake->writeFile = [this, &renamed](const std::string& path,
                                         std::span<const std::uint8_t> bytes) {
        if (!renamed) {
            renamed = true;
            fs::rename(root.Write("event/booth/.incoming", JpegBytes(200)),
                       booth + "/IMG_0001.JPG");
        }
        return WriteWholeFile(path, bytes);
    };
    TakeInOne();
    EXPECT_EQ(testing::ReadFile(library + "/IMG_0001.JPG"), JpegBytes(10));
    EXPECT_EQ(testing::ReadFile(booth + "/IMG_0001.JPG"), JpegBytes(200));
    TakeInOne();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"IMG_0001 (2).JPG", "IMG_0001.JPG"}));
    EXPECT_EQ(testing::ReadFile(library + "/IMG_0001 (2).JPG"), JpegBytes(200));
    EXPECT_EQ(Kept(), 2);
}

// The booth saves a second photo under the name in the pause after the
// first one was copied: the second gets a copy of its own.
TEST_F(PhotoIntakeTest, EachPhotoUnderOneNameGetsItsOwnOriginal) {
    console.values().SetFlag("SWCopyBooth", true);
    Drop("IMG_0001.JPG", 10);
    timers.Advance(4000);
    ASSERT_TRUE(Logged("New photo: IMG_0001.JPG ((copied))"));
    fs::rename(root.Write("event/booth/.incoming", JpegBytes(200)), booth + "/IMG_0001.JPG");
    timers.Advance(10'000);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"IMG_0001.JPG"}));
    EXPECT_EQ(testing::ReadFile(library + "/IMG_0001.JPG"), JpegBytes(200));
    EXPECT_EQ(testing::ReadFile(root / "copies/IMG_0001.JPG"), JpegBytes(10));
    const std::string original = intake->TakeKeptOriginal("IMG_0001.JPG");
    EXPECT_EQ(original, root / "copies/IMG_0001 (2).JPG");
    EXPECT_EQ(testing::ReadFile(original), JpegBytes(200));
}

TEST_F(PhotoIntakeTest, APhotoThatOnlyClaimsAHugeSizeIsPutAside) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", cv::Mat(16, 16, CV_8UC3, cv::Scalar(9, 9, 9)), bytes);
    for (std::size_t at = 2; at + 8 < bytes.size(); ++at) {
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {  // 65000 x 65000
            bytes[at + 5] = bytes[at + 7] = 0xFD;
            bytes[at + 6] = bytes[at + 8] = 0xE8;
            break;
        }
    }
    root.Write("event/booth/huge.jpg", std::string(bytes.begin(), bytes.end()));
    timers.Advance(64'000);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Pictures(library), 0);
    EXPECT_TRUE(fs::exists(root / "event/Rejected/huge.jpg"));
}

// The operator's Pause times every take-in and is never changed by the
// intake, so the label and the settings file keep what was set.
TEST_F(PhotoIntakeTest, OperatorsPauseIsKeptShownAndSaved) {
    console.values().SetNumber("WaitBar", 20);  // "Pause: 10 sec"
    timers.Advance(2000);                       // nothing found
    EXPECT_EQ(console.values().Integer("WaitBar"), 20);

    Drop("a.jpg");
    timers.Advance(4000);  // seen twice, detected
    EXPECT_EQ(intake->BoothState(), 1);
    EXPECT_EQ(console.values().Integer("WaitBar"), 20);
    EXPECT_EQ(view.Get("Label25").text, "Pause: 10 sec");
    timers.Advance(9000);
    EXPECT_EQ(list.Count(), 0);
    // The operator shortens the Pause during it: the take-in follows.
    console.values().SetNumber("WaitBar", 12);
    timers.Advance(200);
    EXPECT_EQ(list.Count(), 1);

    intake->RestEnded();
    timers.Advance(4000);  // empty again
    EXPECT_EQ(console.values().Integer("WaitBar"), 12);
    EXPECT_EQ(view.Get("Label25").text, "Pause: 6.0 sec");

    const std::string file = root / "Settings/Tesselux.ini";
    console.settings().SetMainFile(file);
    ASSERT_TRUE(console.settings().Write());
    std::ifstream written(file);
    const std::string text{std::istreambuf_iterator<char>(written), {}};
    EXPECT_NE(text.find("Wait booth=12\r\n"), std::string::npos) << text;
}

// The queue counts every booth photo from its first sighting in the booth
// folder until a placement shows it, and tells how long the oldest waited.
TEST_F(PhotoIntakeTest, QueueCountsBoothPhotosUntilTheyAreShown) {
    const auto queue = [this] { return MeasurePhotoQueue(*intake, list, clock.NowMs()); };
    const auto shown = [this, &queue] { return PhotoQueueText(queue(), console.texts()); };
    EXPECT_EQ(shown(), "0 waiting");
    Drop("a.jpg", 1);
    Drop("b.jpg", 2);
    Drop("c.jpg", 3);
    timers.Advance(2000);  // first seen
    EXPECT_EQ(queue().waiting, 3);
    timers.Advance(3000);  // "a.jpg" taken in, two still in the booth folder
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(queue().waiting, 3);
    EXPECT_EQ(shown(), "3 waiting, oldest 3.0 sec");

    list.TakeNext(library, PhotoList::Need::AnyStyle);  // the placement shows it
    EXPECT_EQ(queue().waiting, 2);
    // A list filled afresh still knows which photos were shown.
    list.LibraryMeasured(1);
    EXPECT_EQ(queue().waiting, 2);
    for (int placement = 0; placement < 2; ++placement) {
        intake->RestEnded();
        timers.Advance(5000);
        list.TakeNext(library, PhotoList::Need::AnyStyle);
    }
    EXPECT_EQ(shown(), "0 waiting");
}

TEST_F(PhotoIntakeTest, IgnoredSnapshotsEnterTheLibraryButNotTheList) {
    console.scenario().ReadSnapshots = false;
    Drop("a.jpg");
    Drop("b.jpg");
    Drop("c.jpg");
    TakeInOne();
    EXPECT_TRUE(fs::exists(library + "/a.jpg"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(intake->BoothState(), 3);
    EXPECT_FALSE(timers.IsEnabled("NewTimer"));
    EXPECT_EQ(Kept(), 3);
}

// Ways the library refuses or fails a copy; the photo always survives.
TEST_F(PhotoIntakeTest, ARefusedCopyLeavesThePhotoAndIsRetried) {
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

TEST_F(PhotoIntakeTest, AFullDiskStopsIntakeWithoutAHalfFile) {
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
TEST_F(PhotoIntakeTest, ARealFullDiskLeavesNothingBehind) {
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

TEST_F(PhotoIntakeTest, AHalfWrittenPhotoWaitsForItsRest) {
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

TEST_F(PhotoIntakeTest, APhotoThatNeverDecodesIsPutAsideAfterAMinute) {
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

TEST_F(PhotoIntakeTest, RepeatedNamesNeverOverwriteAnEarlierPhoto) {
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

TEST_F(PhotoIntakeTest, FileWorkRunsInTheBackgroundAndSurvivesAStop) {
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
TEST_F(PhotoIntakeTest, AFileThatCannotBePutAsideHoldsUpNoPhoto) {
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
TEST_F(PhotoIntakeTest, ASlowTransferIsNotPutAsideWhileItIsWritten) {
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
TEST_F(PhotoIntakeTest, APhotoWhoseRemovalFailedIsNotTakenInAgain) {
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
TEST_F(PhotoIntakeTest, TheProgramsOwnFoldersInsideTheBoothFolderAreNotScanned) {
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
TEST_F(PhotoIntakeTest, ABacklogIsTakenInOrderOfArrival) {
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

TEST_F(PhotoIntakeTest, EveryPollKeepsTheStatusBarCurrent) {
    timers.Advance(2000);
    EXPECT_EQ(view.Status(0).substr(view.Status(0).size() - 3), " MB");
    EXPECT_FALSE(view.Status(5).empty());
    EXPECT_EQ(view.StatusWidth(5), 0);
    timers.Advance(58'000);  // the poll at a full minute lays the bar out again
    EXPECT_GT(view.StatusWidth(5), 0);
}

}  // namespace
}  // namespace tesselux
