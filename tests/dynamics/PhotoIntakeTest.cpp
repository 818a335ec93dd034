#include "dynamics/PhotoIntakeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tesselux::testing {
namespace {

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
}  // namespace
}  // namespace tesselux::testing
