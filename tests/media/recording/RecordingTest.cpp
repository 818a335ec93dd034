/*
 * These tests cover recording: file naming, duration and frame timing, the codec list, frame
 * composition, the RecordingControl tab on virtual timers with fake ports, and MP4 conversion
 * through ffmpeg. ReadBack opens a written file with libavformat and counts the packets of its
 * best video stream, keeping raw frames for pixel comparison. RecordingControlTest gets the mosaic
 * through a callback that reads the fixture's mosaic and mosaicRevision, so a test changes the
 * picture by assigning both. Record answers the confirm dialog before starting, then advances the
 * timers and stops.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <opencv2/imgproc.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "dynamics/console/ViewFit.h"
#include "media/recording/AviWriter.h"
#include "media/recording/Codecs.h"
#include "media/recording/Conversion.h"
#include "media/recording/FrameCompositor.h"
#include "media/recording/RecordingControl.h"
#include "media/recording/RecordingNames.h"
#include "support/FakePorts.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;
using testing::FakePorts;
using testing::TempFolder;

// What libavformat reads back from a file: its first video stream.
struct VideoFacts {
    // This is true only when a video stream was found, not merely when the file opened.
    bool opened = false;
    // One is counted per non-empty packet of the chosen stream.
    int frames = 0;
    cv::Size size;
    // The rate keeps {0, 1} when no stream is found.
    AVRational rate{0, 1};
    std::string codec;
    cv::Mat firstFrame;  // only for uncompressed frames
    // Like firstFrame, this is filled only for raw video.
    cv::Mat lastFrame;
};

VideoFacts ReadBack(const std::string& path) {
    VideoFacts facts;
    AVFormatContext* format = nullptr;
    // A file that cannot be opened yields facts with opened false and every other field at its
    // default.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return facts;
    }
    // The result is not checked. The call fills codec parameters such as width and height when the
    // header lacks them.
    avformat_find_stream_info(format, nullptr);
    // Passing -1 for both stream numbers lets libavformat choose the video stream.
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index >= 0) {
        facts.opened = true;
        const AVStream* stream = format->streams[index];
        facts.size = cv::Size(stream->codecpar->width, stream->codecpar->height);
        facts.rate = stream->avg_frame_rate;
        facts.codec = avcodec_get_name(stream->codecpar->codec_id);
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            // Packets of other streams and empty packets are neither read nor counted.
            if (packet->stream_index == index && packet->size > 0) {
                if (stream->codecpar->codec_id == AV_CODEC_ID_RAWVIDEO) {
                    // The packet is read as 3-byte pixels with rows back to back in the stream's
                    // size. It is cloned because the packet's data goes away at av_packet_unref.
                    facts.lastFrame = cv::Mat(facts.size, CV_8UC3, packet->data).clone();
                    if (facts.frames == 0) {
                        // Sharing the buffer is fine, since each later lastFrame is a fresh clone.
                        facts.firstFrame = facts.lastFrame;
                    }
                }
                ++facts.frames;
            }
            // Each packet is released before the next read, so one allocation serves the whole
            // file.
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&format);
    return facts;
}

// A flat fill with a blue block in the top-left corner, half the width by a quarter of the height
// (80 x 30 at the default size), makes orientation and position checkable.
cv::Mat TestMosaic(cv::Size size = {160, 120}) {
    cv::Mat mosaic(size, CV_8UC3, cv::Scalar(40, 90, 200));
    cv::rectangle(mosaic, cv::Rect(0, 0, size.width / 2, size.height / 4), cv::Scalar(255, 0, 0),
                  cv::FILLED);
    return mosaic;
}

TEST(RecordingNames, NumbersTakenNamesAndForcesAvi) {
    TempFolder folder;
    // .avi is added when missing and replaces .mp4.
    EXPECT_EQ(FreeRecordingName(folder.path(), "Show"), "Show.avi");
    EXPECT_EQ(FreeRecordingName(folder.path(), "Clip.mp4"), "Clip.avi");
    folder.Write("Show.avi");
    // A taken name gets _1, then _2, and an .avi suffix in the request is not doubled.
    EXPECT_EQ(FreeRecordingName(folder.path(), "Show"), "Show_1.avi");
    folder.Write("Show_1.avi");
    EXPECT_EQ(FreeRecordingName(folder.path(), "Show.avi"), "Show_2.avi");
}

// The cases say a duration is reached only once elapsed reaches (duration + 1) * 1000 ms: 10 s is
// reached at 11 000 but not at 10 999. A duration of 0 is never reached, even after an hour.
TEST(RecordingNames, DurationStopsAfterDurationPlusOneWholeSeconds) {
    struct Case {
        int duration;
        std::int64_t elapsedMs;
        bool reached;
    } cases[] = {{10, 10'999, false},
                 {10, 11'000, true},
                 {10, 10'000, false},
                 {0, 3'600'000, false},
                 {1, 2'000, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(DurationReached(c.duration, c.elapsedMs), c.reached)
            << c.duration << " s after " << c.elapsedMs << " ms";
    }
    // 1000 / 24 is about 41.7 and rounds to 42.
    EXPECT_EQ(FrameIntervalMs(24), 42);
    EXPECT_EQ(FrameIntervalMs(10), 100);
}

TEST(Codecs, ListsMotionJpegLosslessAndUncompressed) {
    const std::vector<CodecEntry> codecs = ListCodecs();
    const auto has = [&codecs](const std::string& fourcc, const std::string& encoder) {
        return std::any_of(codecs.begin(), codecs.end(), [&](const CodecEntry& c) {
            return c.fourcc == fourcc && c.encoder == encoder;
        });
    };
    EXPECT_TRUE(has("MJPG", "mjpeg"));
    EXPECT_TRUE(has("FFV1", "ffv1"));
    // The list is checked for emptiness before back() is read.
    ASSERT_FALSE(codecs.empty());
    EXPECT_EQ(codecs.back().description, kUncompressedName);
    EXPECT_EQ(codecs[static_cast<std::size_t>(DefaultCodecPosition(codecs))].encoder, "mjpeg");
}

// The cases cover both paths. A given view size is made even, so 1921 x 1001 becomes 1920 x 1000.
// Without a view, the mosaic is fitted into 1920 x 1080 keeping its shape: 2752 x 2064 (4:3) is
// bound by the height, giving 1440 x 1080. 4000 x 1000 is bound by the width, giving 1920 x 480.
// 161 x 121 is only made even, and an empty size stays empty.
TEST(FrameCompositor, FrameSizeIsTheViewsOrTheMosaicFittedIntoFullHdAlwaysEven) {
    struct Case {
        cv::Size mosaic;
        cv::Size view;
        cv::Size frame;
    } cases[] = {
        {{2752, 2064}, {1921, 1001}, {1920, 1000}},  // the view's, made even
        {{2752, 2064}, {}, {1440, 1080}},            // no view: fitted into full HD
        {{4000, 1000}, {}, {1920, 480}},
        {{161, 121}, {}, {160, 120}},  // never enlarged
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordingFrameSize(c.mosaic, c.view), c.frame) << c.mosaic << " in " << c.view;
    }
}

// A known mosaic in a view of 402 x 302: it is fitted at 0.98 of the fitting
// size (394 x 197 at 1.97 frame pixels a mosaic pixel, from 4, 52) on the
// background, and the photo lands where the view shows it.
TEST(FrameCompositor, ThePhotoLandsWhereTheViewShowsIt) {
    // In BGR order, the left half is red.
    cv::Mat mosaic(100, 200, CV_8UC3, cv::Scalar(0, 0, 255));         // red
    mosaic(cv::Rect(100, 0, 100, 100)).setTo(cv::Scalar(0, 255, 0));  // green
    const FrameLayout layout = LayoutFrame({402, 302}, mosaic.size(), kViewFill);
    EXPECT_EQ(layout.mosaicArea, cv::Rect(4, 52, 394, 197));
    cv::Mat frame = FrameBackdrop(mosaic, layout, 0x00FF0000);  // blue as 0x00BBGGRR
    ASSERT_EQ(frame.size(), cv::Size(402, 302));
    ASSERT_EQ(frame.type(), CV_8UC3);
    const cv::Vec3b blue(255, 0, 0), red(0, 0, 255), green(0, 255, 0), white(255, 255, 255);
    // (10, 10) lies outside the mosaic area, and row 290 lies below its bottom at 52 + 197 = 249,
    // so both show the backdrop.
    EXPECT_EQ(frame.at<cv::Vec3b>(10, 10), blue);
    EXPECT_EQ(frame.at<cv::Vec3b>(151, 100), red);
    EXPECT_EQ(frame.at<cv::Vec3b>(151, 300), green);
    EXPECT_EQ(frame.at<cv::Vec3b>(290, 200), blue);

    // Mosaic pixels 20..60 x 10..30 are frame pixels 43.4..122.2 x 71.7..111.1.
    PhotoLayer layer;
    layer.bitmap = cv::Mat(8, 8, CV_8UC3, cv::Scalar(255, 255, 255));
    layer.rect = cv::Rect2d(20, 10, 40, 20);
    layer.alpha = 1.0;
    layer.visible = true;
    DrawPhotoLayer(frame, layer, layout);
    // The photo covers rows 72..110 and columns 43..121, while rows 71 and 111 and columns 42 and
    // 122 stay red. Each edge is rounded to the nearest pixel and the far edge is exclusive.
    EXPECT_EQ(frame.at<cv::Vec3b>(72, 43), white);
    EXPECT_EQ(frame.at<cv::Vec3b>(110, 121), white);
    EXPECT_EQ(frame.at<cv::Vec3b>(71, 60), red);
    EXPECT_EQ(frame.at<cv::Vec3b>(111, 60), red);
    EXPECT_EQ(frame.at<cv::Vec3b>(90, 42), red);
    EXPECT_EQ(frame.at<cv::Vec3b>(90, 122), red);
}

TEST(FrameCompositor, BlendsByOpacityClipsAndLeavesHiddenLayersOut) {
    const cv::Mat black(40, 40, CV_8UC3, cv::Scalar(0, 0, 0));
    // A 40 x 40 mosaic in a 40 x 40 view with factor 1.0 makes mosaic and frame pixels coincide,
    // as the edge checks below rely on.
    const FrameLayout layout = LayoutFrame({40, 40}, black.size(), 1.0);
    PhotoLayer layer;
    layer.bitmap = cv::Mat(10, 10, CV_8UC3, cv::Scalar(200, 100, 50));
    layer.rect = cv::Rect2d(10.4, 5.6, 19.8, 10.2);  // edges round to 10..30 x 6..16
    // Half opacity over black halves each channel, so (200, 100, 50) becomes (100, 50, 25).
    layer.alpha = 0.5;
    layer.visible = true;
    cv::Mat frame = black.clone();
    DrawPhotoLayer(frame, layer, layout);
    EXPECT_EQ(frame.at<cv::Vec3b>(6, 10), cv::Vec3b(100, 50, 25));
    EXPECT_EQ(frame.at<cv::Vec3b>(15, 29), cv::Vec3b(100, 50, 25));
    // Row 5, row 16 and column 30 lie just outside the rounded edges.
    EXPECT_EQ(frame.at<cv::Vec3b>(5, 10), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(frame.at<cv::Vec3b>(16, 29), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(frame.at<cv::Vec3b>(10, 30), cv::Vec3b(0, 0, 0));

    // A 32-bit layer blends by its own alpha too; a photo half off the
    // frame is clipped, not refused.
    layer.bitmap = cv::Mat(10, 10, CV_8UC4, cv::Scalar(200, 100, 50, 0));
    layer.rect = cv::Rect2d(30, 30, 20, 20);
    frame = black.clone();
    DrawPhotoLayer(frame, layer, layout);
    // The bitmap's own alpha of 0 leaves the pixel black even at layer alpha 0.5. The rectangle
    // runs past the 40-pixel frame and is drawn clipped.
    EXPECT_EQ(frame.at<cv::Vec3b>(35, 35), cv::Vec3b(0, 0, 0));

    layer.bitmap = cv::Mat(10, 10, CV_8UC3, cv::Scalar(200, 100, 50));
    layer.visible = false;
    DrawPhotoLayer(frame, layer, layout);
    // frame is still all black from the previous draw, so a hidden layer must leave it exactly
    // black.
    EXPECT_EQ(cv::norm(frame, black, cv::NORM_INF), 0);
}

// The recording tab on the virtual clock, with the mosaic as the picture.
class RecordingControlTest : public ::testing::Test, protected FakePorts {
protected:
    // The codec list is built before CodecBox is set to 99, a position with no entry. SettingsRead
    // then selects the default, which the first test checks is mjpeg.
    RecordingControlTest() : console(ports(), KnownFolders{}) {
        console.texts() = InterfaceTexts::BuiltInEnglish();
        console.values().SetText("RecordingFolder", folder / "Recordings");
        console.values().SetText("RecordName", "Show");
        console.values().SetNumber("RateBox", 10);
        console.folders().ProgramFolder = folder.path() + "/";
        console.folders().WorkspaceFolder = folder.path();
        control.ListCodecs();
        console.values().SetNumber("CodecBox", 99);  // the settings name none
        control.SettingsRead();
        // Dynamics are marked running as the recording is started below.
        console.dynamics().DynamicsRunning = true;
    }

    // The box is left unchanged when the encoder is not in the list.
    void SelectCodec(const std::string& encoder) {
        const auto& codecs = control.Codecs();
        for (std::size_t i = 0; i < codecs.size(); ++i) {
            if (codecs[i].encoder == encoder) {
                console.values().SetNumber("CodecBox", static_cast<double>(i));
            }
        }
    }

    // The start asks for confirmation, so the answer is set up first.
    void Record(std::int64_t ms) {
        dialogs.AnswerConfirm(true);
        control.StartRecording();
        timers.Advance(ms);
        control.StopRecording();
    }

    bool Logged(const std::string& text) {
        for (const std::string& line : console.log().Lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    TempFolder folder;
    Console console;
    cv::Mat mosaic = TestMosaic();
    std::uint64_t mosaicRevision = 0;
    // control is declared after console and the mosaic fields, so both exist when it is built. The
    // lambda copies their current values each time it is called.
    RecordingControl control{console, [this](RecordingControl::ShownView& shown) {
                                 shown.mosaic = mosaic;
                                 shown.mosaicRevision = mosaicRevision;
                             }};
};

TEST_F(RecordingControlTest, RecordsTheShowAtTheSetRateAndReadsBack) {
    control.SetWaitForEncoder(true);
    EXPECT_EQ(
        control.Codecs()[static_cast<std::size_t>(console.values().Integer("CodecBox"))].encoder,
        "mjpeg");
    for (const char* encoder : {"mjpeg", "ffv1", "rawvideo"}) {
        SCOPED_TRACE(encoder);
        SelectCodec(encoder);
        // At 10 frames a second, 3000 ms gives 30 ticks, and with waiting on, all 30 are expected
        // written and none dropped.
        Record(3'000);
        const VideoFacts facts = ReadBack(control.RecordingPath());
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.frames, 30);
        EXPECT_EQ(control.LastResult().written, 30);
        EXPECT_EQ(control.LastResult().dropped, 0);
        EXPECT_EQ(facts.size, mosaic.size());
        // av_cmp_q returns 0 only for a rate of exactly 10/1.
        EXPECT_EQ(av_cmp_q(facts.rate, AVRational{10, 1}), 0);
        if (!facts.firstFrame.empty()) {
            // Uncompressed frames are the picture itself, the right way up.
            EXPECT_EQ(cv::norm(facts.firstFrame, mosaic, cv::NORM_INF), 0);
        }
    }
    // The same name three times: Show, Show_1, Show_2.
    EXPECT_EQ(fs::path(control.RecordingPath()).filename(), "Show_2.avi");
    EXPECT_TRUE(Logged("Frame size: 160 x 120 @10.00 FPS (codec: "));
    EXPECT_TRUE(Logged("Animation duration: 3.0 sec (30 frames)"));
    EXPECT_TRUE(Logged("Frames written: 30, dropped: 0"));
    EXPECT_EQ(view.Get("RecordBtn").text, "Start Recording");
    // The ticker interval is 1000 / 10 ms.
    EXPECT_EQ(timers.Interval(RecordingControl::kTicker), 100);

    // The conversion takes the file really written, not the plain name.
    control.SetConvertToEnd(true);
    // Converting Show_2.avi must produce Show_2.mp4 with the same 30 frames.
    control.ManualConvert();
    EXPECT_TRUE(Logged("Conversion successful: " + (folder / "Recordings/Show_2.mp4")));
    EXPECT_EQ(ReadBack(folder / "Recordings/Show_2.mp4").frames, 30);
}

// A placement paints into the show's mosaic: frames queued before it keep
// the picture they were taken of, frames after it show the change.
TEST_F(RecordingControlTest, FramesShowTheMosaicAsItWasAtTheirTick) {
    control.SetWaitForEncoder(true);
    SelectCodec("rawvideo");
    const cv::Mat before = mosaic.clone();
    dialogs.AnswerConfirm(true);
    control.StartRecording();
    timers.Advance(500);
    // After five ticks, both the pixels and the revision change. The five frames before must match
    // the old picture and the last must match the new one.
    mosaic.setTo(cv::Scalar(0, 255, 0));
    ++mosaicRevision;
    timers.Advance(500);
    control.StopRecording();
    const VideoFacts facts = ReadBack(control.RecordingPath());
    ASSERT_EQ(facts.frames, 10);
    EXPECT_EQ(cv::norm(facts.firstFrame, before, cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(facts.lastFrame, mosaic, cv::NORM_INF), 0);
}

// Ticks faster than the encoder (the virtual clock does not wait): frames
// are dropped, never queued without bound, and every tick is accounted for.
TEST_F(RecordingControlTest, DroppedAndWrittenFramesAddUpToTheTicks) {
    // Without waiting for the encoder, 1280 x 720 FFV1 frames over 10 s give 100 ticks that cannot
    // all be written.
    SelectCodec("ffv1");
    mosaic = TestMosaic({1280, 720});
    Record(10'000);
    const auto& result = control.LastResult();
    EXPECT_EQ(control.RecordedFrames(), 100);
    EXPECT_GT(result.dropped, 0);
    EXPECT_EQ(result.written + result.dropped, 100);
    // The file holds exactly the frames counted as written.
    EXPECT_EQ(ReadBack(control.RecordingPath()).frames, result.written);
    EXPECT_TRUE(Logged("Frames written: " + std::to_string(result.written) +
                       ", dropped: " + std::to_string(result.dropped)));
}

TEST_F(RecordingControlTest, StopsByItselfAfterTheDuration) {
    control.SetWaitForEncoder(true);
    console.values().SetNumber("Duration", 1);
    dialogs.AnswerConfirm(true);
    control.StartRecording();
    // With a duration of 1, the stop comes at the first tick at or after 2000 ms, so the recording
    // is still active at 1950.
    timers.Advance(1'950);
    EXPECT_TRUE(control.RecordingActive());
    timers.Advance(100);  // the tick at 2 s is the first after 1 + 1 whole seconds
    EXPECT_FALSE(control.RecordingActive());
    // Ticks at 100, 200 up to 2000 ms give 20 frames.
    EXPECT_EQ(control.LastResult().written, 20);
}

TEST_F(RecordingControlTest, RefusesAStartThatCannotWorkAndKeepsTheButton) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message;
    } cases[] = {
        {"no codec", [this] { console.values().SetNumber("CodecBox", 99); },
         "No codec is selected"},
        {"folder under a file",
         [this] {
             // folder.Write returns the file's path, so the recording folder would have to lie
             // inside a regular file.
             console.values().SetText("RecordingFolder", folder.Write("file") + "/Recordings");
         },
         "The recording folder cannot be written"},
        {"no mosaic", [this] { mosaic.release(); }, "There is no mosaic to record"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first restores a working codec, folder and mosaic, so only its own arrangement
        // is wrong.
        SelectCodec("mjpeg");
        console.values().SetText("RecordingFolder", folder / "Recordings");
        mosaic = TestMosaic();
        c.arrange();
        dialogs.AnswerConfirm(true);
        control.StartRecording();
        EXPECT_FALSE(control.RecordingActive());
        ASSERT_FALSE(dialogs.ShownDialogs().empty());
        EXPECT_NE(
            dialogs.ShownDialogs().back().text.find("The recording cannot start: " + c.message),
            std::string::npos);
        EXPECT_NE(view.Get("RecordBtn").text, "Stop Recording");
        EXPECT_FALSE(timers.IsEnabled(RecordingControl::kTicker));
    }
    // Declining the question changes nothing either.
    console.values().SetNumber("CodecBox", 0);
    dialogs.AnswerConfirm(false);
    control.StartRecording();
    EXPECT_FALSE(control.RecordingActive());
}

TEST_F(RecordingControlTest, AFullDiskStopsTheRecordingWithAMessageAndAReadableFile) {
    control.SetWaitForEncoder(true);
    SelectCodec("rawvideo");  // 57 600 bytes a frame
    {
        // The limit holds only inside this block and is lifted at its end. 400 000 / 57 600 is
        // about 6.9 frames, so the file keeps 3 to 7 frames depending on header and index
        // overhead.
        const testing::FileSizeLimit nearlyFull(400'000);
        dialogs.AnswerConfirm(true);
        control.StartRecording();
        ASSERT_TRUE(control.RecordingActive());
        for (int tick = 0; tick < 50 && control.RecordingActive(); ++tick) {
            timers.Advance(100);
        }
        // Stopping is called even if the write failure already stopped the recording.
        control.StopRecording();
    }
    EXPECT_FALSE(control.RecordingActive());
    ASSERT_FALSE(control.LastResult().problem.empty());
    EXPECT_NE(
        dialogs.ShownDialogs().back().text.find("Recording stopped: the file cannot be written"),
        std::string::npos);
    const VideoFacts facts = ReadBack(control.RecordingPath());
    ASSERT_TRUE(facts.opened);
    EXPECT_GE(facts.frames, 3);
    EXPECT_LE(facts.frames, 7);
}

// A name a shell would read as several words and a command.
constexpr char kHostileName[] = "it's a \"show\"; $(touch pwned) `touch pwned2`.avi";

TEST(Conversion, HostileFileNamesConvertSafelyAndTheScriptQuotesThem) {
    TempFolder folder;
    const std::string input = folder / kHostileName;
    AviWriter writer;
    // An empty string from Open, Write and Close means success.
    ASSERT_EQ(writer.Open(input, {"mjpeg", "MJPG", "MJPEG"}, {64, 48}, 10), "");
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(writer.Write(TestMosaic({64, 48})), "");
    }
    ASSERT_EQ(writer.Close(), "");
    const std::string output = Mp4Name(input);

    const fs::path before = fs::current_path();
    // The current folder is set to the temp folder, so any stray touch would land where the final
    // checks look.
    fs::current_path(folder.path());
    const ConversionResult result = Conversion().RunToEnd(input, output);
    EXPECT_TRUE(result.succeeded) << result.problem;
    const VideoFacts mp4 = ReadBack(output);
    EXPECT_EQ(mp4.codec, "h264");
    EXPECT_EQ(mp4.frames, 5);

    // The operator's script does the same under the shell.
    fs::remove(output);
    // The script is written into the folder and run by sh through ShellQuoted, with its output
    // discarded, and must exit with 0.
    ASSERT_TRUE(WriteConversionScript(folder.path(), input, output));
    const std::string script = folder / kConversionScript;
    EXPECT_EQ(std::system(("sh " + ShellQuoted(script) + " >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(ReadBack(output).frames, 5);
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_FALSE(fs::exists(folder / "pwned2"));
}

TEST_F(RecordingControlTest, AFailedConversionIsNeverReportedAsSuccessful) {
    int argc = 0;
    // A Qt application object lets ManualConvert run the conversion asynchronously. The loop
    // processes events for up to 30 s of real time until conversionEnded fires.
    QCoreApplication application(argc, nullptr);
    console.values().SetFlag("CBMessage", true);
    // Content that is not a video makes ffmpeg end with a nonzero code.
    folder.Write("Recordings/Show.avi", "not a video");
    bool ended = false;
    ConversionResult result;
    control.conversionEnded = [&](const ConversionResult& r) {
        ended = true;
        result = r;
    };
    control.ManualConvert();
    QElapsedTimer waited;
    waited.start();
    while (!ended && waited.elapsed() < 30'000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    ASSERT_TRUE(ended);
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(Logged("Conversion failed: ffmpeg ended with code"));
    EXPECT_FALSE(Logged("Conversion successful"));
    ASSERT_FALSE(dialogs.ShownDialogs().empty());
    EXPECT_NE(dialogs.ShownDialogs().back().text.find("Conversion failed"), std::string::npos);
    // The script beside the program names the file with both its extensions.
    EXPECT_NE(testing::ReadFile(folder / kConversionScript).find("Show.mp4'"), std::string::npos);

    // An encoder that cannot be found is a failure too, told the same way.
    EXPECT_FALSE(Conversion("/nonexistent/ffmpeg").RunToEnd("a.avi", "a.mp4").succeeded);
}

}  // namespace
}  // namespace tesselux
