/*
 * Drives the console's picture loader through fake ports. The fixture fills a source folder with a
 * 30×20 coloured PNG, points SourceFolder at it and builds the source list. Tests check the
 * preview control, the source bitmap and the transparency choices after a load, a selection or
 * ticking CBForceGray.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <opencv2/imgcodecs.hpp>

#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

// A console whose source folder holds one strongly coloured picture.
class PictureLoaderTest : public ::testing::Test, protected testing::FakePorts {
protected:
    testing::TempFolder root;
    // The console takes its ports from the FakePorts base, which is built before this member.
    Console console{ports(), KnownFolders{}};

    PictureLoaderTest() {
        console.texts() = InterfaceTexts::BuiltInEnglish();
        ApplyInterfaceTexts(console.texts(), view, console.values());
        std::filesystem::create_directories(root / "sources");
        cv::imwrite(root / "sources/red.png", cv::Mat(20, 30, CV_8UC3, cv::Scalar(10, 40, 230)));
        console.values().SetText("SourceFolder", root / "sources");
        console.bitmaps().Create();
        console.sourceLists().SourcesInit();
    }

    bool SourceIsGray() {
        const cv::Vec3b pixel = console.bitmaps().SourceBitmap.at<cv::Vec3b>(5, 5);
        // Only one pixel is checked: it counts as gray when its three channels are equal.
        return pixel[0] == pixel[1] && pixel[1] == pixel[2];
    }
};

TEST_F(PictureLoaderTest, ForceGrayGraysBothThePreviewAndTheSource) {
    console.pictureLoader().LoadPicture();
    EXPECT_EQ(view.Get("SourceImg").picture, root / "sources/red.png");
    EXPECT_EQ(view.Get("SourceImg").pictureTone, PictureTone::Colour);
    EXPECT_FALSE(SourceIsGray());

    console.values().SetFlag("CBForceGray", true);
    console.pictureLoader().LoadPicture();
    EXPECT_EQ(view.Get("SourceImg").pictureTone, PictureTone::Gray);
    EXPECT_TRUE(SourceIsGray());
    // Graying keeps the source's size, 30 wide and 20 high.
    EXPECT_EQ(console.bitmaps().SourceBitmap.size(), cv::Size(30, 20));
}

// Transparency choices apply only to a source with transparency: without
// it they go back to "Do not cut out transparent parts" and are disabled.
TEST_F(PictureLoaderTest, TransparencyChoicesFollowTheSourcesAlpha) {
    cv::Mat cutOut(20, 30, CV_8UC4, cv::Scalar(10, 40, 230, 255));
    // The left 10 columns become fully transparent, so this source really has transparency.
    cutOut(cv::Rect(0, 0, 10, 20)).setTo(cv::Scalar::all(0));
    cv::imwrite(root / "sources/s-cut-out.png", cutOut);
    // Listing again picks up the new file; the test takes it as entry 1, with red.png as entry 0.
    console.sourceLists().SourcesInit();
    for (const char* choice : {"TransparentBox", "SceneBox6"}) {
        // Both choices are set to 2 first, so the test can see whether a selection keeps or resets
        // them.
        console.values().SetNumber(choice, 2);
    }

    console.sourceLists().MultiSourceDblClick(1);  // the cut-out
    for (const char* choice : {"TransparentBox", "SceneBox6"}) {
        EXPECT_EQ(console.values().Integer(choice), 2) << choice;
        EXPECT_TRUE(view.Get(choice).enabled) << choice;
    }
    console.sourceLists().MultiSourceDblClick(0);  // red.png, opaque
    for (const char* choice : {"TransparentBox", "SceneBox6"}) {
        EXPECT_EQ(console.values().Integer(choice), 0) << choice;
        EXPECT_FALSE(view.Get(choice).enabled) << choice;
    }
}

TEST_F(PictureLoaderTest, AnUnreadablePictureLeavesThePreviousSourceInPlace) {
    console.pictureLoader().LoadPicture();
    const cv::Mat before = console.bitmaps().SourceBitmap.clone();
    // The file turns into garbage after the list was filled.
    std::ofstream(root / "sources/red.png") << "not a picture";
    // This load fails, and the previous bitmap must stay unchanged pixel for pixel.
    console.pictureLoader().LoadPicture();
    ASSERT_EQ(console.bitmaps().SourceBitmap.size(), before.size());
    EXPECT_EQ(cv::norm(console.bitmaps().SourceBitmap, before, cv::NORM_INF), 0.0);
}

TEST_F(PictureLoaderTest, TickingForceGrayLoadsTheClickedThumbnail) {
    cv::imwrite(root / "sources/sea.png", cv::Mat(40, 50, CV_8UC3, cv::Scalar(200, 90, 10)));
    console.sourceLists().SourcesInit();
    // Setup is marked done and Start enabled, so the test can see the reload disable the button.
    console.lifecycle().SetupDone = true;
    view.SetEnabled("StartBtn", true);

    console.sourceLists().SourceBoxClick("MultiSource", 1);  // "sea.png"
    // Ticking the flag by itself reloads the thumbnail clicked last, sea.png at 50×40, in gray.
    console.values().SetFlag("CBForceGray", true);
    EXPECT_EQ(console.selection().currentSource, 1);
    EXPECT_EQ(console.bitmaps().SourceBitmap.size(), cv::Size(50, 40));
    EXPECT_TRUE(SourceIsGray());
    EXPECT_FALSE(view.Get("StartBtn").enabled);
}

}  // namespace
}  // namespace tesselux
