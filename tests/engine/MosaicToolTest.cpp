/*
 * Drives the command-line mosaic tool in-process through RunMosaicTool, capturing its output,
 * error text and exit status. The fixture builds a library of twelve solid pictures and a 400 x
 * 300 gradient source in a temporary folder, and Basic supplies the arguments every run needs.
 * Tests check the grid report and the written mosaic, and repeatability under a fixed seed. They
 * also check that a settings file is overridden by the command line, and that bad options or
 * inputs end with status 2 and an error line prefixed by the tool name. Many bad inputs must be
 * refused before the library is measured, and existing files must be left intact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <sys/stat.h>

#include "engine/EngineFixtures.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "tools/MosaicTool.h"
#include "tools/ToolOptions.h"

namespace tesselux {
namespace {

using testing::ReadFile;
using testing::Solid;
using testing::TempFolder;
using testing::WriteJpeg;

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Output goes to string streams rather than the console, so each test can search it.
ToolRun RunTool(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunMosaicTool(arguments, out, err, false);
    return {status, out.str(), err.str()};
}

class MosaicToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_ / "library");
        // Blue rises and red falls by 20 per picture, 0 to 220 and 240 to 20, with green 120 in
        // every picture, so no two pictures are alike.
        for (int i = 0; i < 12; ++i) {
            WriteJpeg(folder_ / ("library/p" + std::to_string(i) + ".jpg"),
                      Solid(64, 48,
                            cv::Vec3b(static_cast<uchar>(20 * i), 120,
                                      static_cast<uchar>(240 - 20 * i))));
        }
        cv::Mat source(300, 400, CV_8UC3);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                source.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(x * 255 / 400), 120,
                                                       static_cast<uchar>(y * 255 / 300));
            }
        }
        // PNG keeps the gradient exact; blue follows x and red follows y.
        cv::imwrite(folder_ / "source.png", source);
    }
    std::vector<std::string> Basic(const std::string& output = "out.png") const {
        return {"--library", folder_ / "library",
                "--source",  folder_ / "source.png",
                "--output",  folder_ / output,
                "--size",    "24",
                "--amount",  "16"};
    }

    TempFolder folder_;
};

TEST_F(MosaicToolTest, BuildsTheMosaicAndListsThePlacements) {
    auto arguments = Basic();
    arguments.insert(arguments.end(), {"--placements", folder_ / "placed.csv", "--seed", "7"});
    const ToolRun run = RunTool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    // 16 columns of 24 pixels give 384. The source scaled to 384 wide is 288 high, which at 32
    // pixels per row gives 9 rows.
    EXPECT_NE(run.out.find("grid: columns=16 rows=9 cell=24x32 mosaic=384x288\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("time: library="), std::string::npos);
    const cv::Mat written = cv::imread(folder_ / "out.png");
    EXPECT_EQ(written.size(), cv::Size(384, 288));
    const std::string csv = ReadFile(folder_ / "placed.csv");
    EXPECT_EQ(csv.rfind("position,cell,column,row,tile,alpha\n1,", 0), 0u);
    // One header line plus one line per cell: 1 + 16 * 9 = 145 newlines.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 16 * 9);

    // The same seed gives the same placements.
    ASSERT_EQ(RunTool(arguments).status, 0);
    EXPECT_EQ(ReadFile(folder_ / "placed.csv"), csv);
}

TEST_F(MosaicToolTest, ScrambleSourceBuildsAndReportsTheGrayMap) {
    auto arguments = Basic();
    arguments.insert(arguments.end(), {"--engine", "4", "--seed", "7"});
    const ToolRun run = RunTool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("gray: quality="), std::string::npos) << run.out;
    // Without --engine 4, no gray line is printed.
    EXPECT_EQ(RunTool(Basic()).out.find("gray:"), std::string::npos);
}

TEST_F(MosaicToolTest, BestFitBuildsRepeatablyFromTheCommandLine) {
    auto arguments = Basic();
    arguments.insert(arguments.end(), {"--engine", "6", "--distance", "2", "--placements",
                                       folder_ / "placed.csv", "--seed", "7"});
    const ToolRun run = RunTool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string csv = ReadFile(folder_ / "placed.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 16 * 9);
    ASSERT_EQ(RunTool(arguments).status, 0);
    EXPECT_EQ(ReadFile(folder_ / "placed.csv"), csv);
}

TEST_F(MosaicToolTest, SettingsFileWithCommandLineWinning) {
    folder_.Write("project.mpr",
                  "[Mosaic]\r\nSize=200\r\nAmount=20\r\nShape=100\r\n"
                  "Quality=abc\r\n[Others]\r\nBackcolour=clWhite\r\n");
    ToolOptions options;
    // ParseToolOptions returns no message on success, so ASSERT_FALSE means parsing succeeded.
    // --amount is given before --settings and still overrides the file.
    ASSERT_FALSE(ParseToolOptions({"--amount", "30", "--settings", folder_ / "project.mpr",
                                   "--library", "l", "--source", "s", "--output", "o.jpg"},
                                  options));
    EXPECT_EQ(options.settings.Grid.CellSpin, 96);    // 200 brought into range
    EXPECT_EQ(options.settings.Grid.AmountSpin, 30);  // the command line wins
    EXPECT_EQ(options.settings.Grid.ShapeBar, 100);
    EXPECT_EQ(options.settings.Placement.Quality, 90);  // unreadable: the default
    EXPECT_EQ(options.settings.Finish.Tint.BackColour, 0xFFFFFFu);
}

TEST_F(MosaicToolTest, BadArgumentsAndInputsGiveOneLineAndStatusTwo) {
    // Appends options to the Basic arguments, so each case differs in one way.
    const auto with = [&](std::vector<std::string> extra) {
        auto arguments = Basic();
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    };
    TempFolder empty;
    // The first case lacks --source and --output. The others cover an unknown option, out-of-range
    // or unreadable values, a missing settings file and a missing value. They also cover an
    // unsupported output type, an empty or missing library, a missing source and an output folder
    // that does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"--library", folder_ / "library"},
        with({"--frobnicate", "1"}),
        with({"--quality", "101"}),
        with({"--engine", "two"}),
        with({"--engine", "7"}),
        with({"--render", "sketch"}),
        with({"--backcolour", "clPlaid"}),
        with({"--settings", folder_ / "missing.ini"}),
        with({"--distance"}),
        {"--library", folder_ / "library", "--source", folder_ / "source.png", "--output",
         folder_ / "out.gif"},
        {"--library", empty.path(), "--source", folder_ / "source.png", "--output",
         folder_ / "o.png"},
        {"--library", folder_ / "nowhere", "--source", folder_ / "source.png", "--output",
         folder_ / "o.png"},
        {"--library", folder_ / "library", "--source", folder_ / "library/p1.jpg.missing",
         "--output", folder_ / "o.png"},
        {"--library", folder_ / "library", "--source", folder_ / "source.png", "--output",
         folder_ / "no/such/folder/o.png", "--size", "24", "--amount", "16"},
    };
    for (const auto& arguments : cases) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments.back();
        // Failures found after the library is loaded print the library line first, so two lines
        // are allowed then; every other case prints exactly one.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'),
                  run.err.find("Library loaded") == std::string::npos ? 1 : 2)
            << run.err;
        EXPECT_NE(run.err.find("tesselux-mosaic: "), std::string::npos) << run.err;
    }
}

// A picture file whose header declares another size than its data holds.
std::string WithDeclaredSize(std::vector<uchar> png, std::uint32_t width, std::uint32_t height) {
    // Writes width and height as four big-endian bytes at offsets 16 and 20. png is taken by
    // value, so the caller's encoding stays as it was.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uchar>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<uchar>(height >> (24 - 8 * i));
    }
    return std::string(png.begin(), png.end());
}

TEST_F(MosaicToolTest, BadInputsFailBeforeTheLibraryIsMeasuredAndNothingIsOverwritten) {
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", Solid(64, 48, {10, 20, 30}), jpeg);
    // The first 300 bytes of the encoded JPEG: a picture cut short.
    const std::string truncated =
        folder_.Write("cut.jpg", std::string(jpeg.begin(), jpeg.begin() + 300));
    std::vector<uchar> png;
    cv::imencode(".png", Solid(8, 8, {10, 20, 30}), png);
    // Eight by eight pixels of data under a header declaring 20000 x 20000.
    const std::string huge = folder_.Write("huge.png", WithDeclaredSize(png, 20000, 20000));
    const std::string garbage =
        folder_.Write("garbage.png", WithDeclaredSize(png, 8, 8).substr(0, 40));
    const std::string notes = folder_.Write("notes.txt", "[Mosaic]\r\nSize=48\r\n");
    const std::string fifo = folder_ / "pipe.png";
    // A named pipe is not a regular file, and a blocking open for reading waits for a writer; the
    // tool reports it as not a regular file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string source = folder_ / "source.png";
    const std::string library = folder_ / "library/p1.jpg";
    const std::string sourceBytes = ReadFile(source);
    const std::string libraryBytes = ReadFile(library);

    struct Case {
        std::vector<std::string> extra;
        const char* says;
    };
    // A --cache that names an input, a library picture, the output or a file that is not a cache
    // is refused, matching the save rules in LibraryCacheTest.
    const Case cases[] = {
        {{"--source", folder_ / "missing.png"}, "cannot read the source picture"},
        {{"--source", truncated}, "truncated"},
        {{"--source", huge}, "far more than a mosaic can use"},
        {{"--source", garbage}, "cannot be decoded"},
        {{"--source", fifo}, "not a regular file"},
        {{"--output", source}, "names an input picture"},
        {{"--output", library}, "names a library picture"},
        {{"--placements", library}, "names a library picture"},
        {{"--cache", source}, "names an input picture"},
        {{"--cache", notes}, "is not a library cache"},
        {{"--cache", library}, "names a library picture"},
        {{"--cache", folder_ / "out.png"}, "must name different files"},
        {{"--mask", "8", "--frame", folder_ / "missing.png"}, "cannot read the frame picture"},
        {{"--mask", "8", "--frame", truncated}, "truncated"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
    };
    for (const Case& c : cases) {
        auto arguments = Basic();
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // None of these runs reaches the library, so its log line never appears.
        EXPECT_EQ(run.err.find("Library loaded"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFile(source), sourceBytes);
    EXPECT_EQ(ReadFile(library), libraryBytes);
    EXPECT_EQ(ReadFile(notes), "[Mosaic]\r\nSize=48\r\n");
    // No run got far enough to write out.png.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out.png"));
}

TEST_F(MosaicToolTest, FailedWritesKeepTheOldMosaicAndExitTwo) {
    ASSERT_EQ(RunTool(Basic("out.bmp")).status, 0);
    const std::string before = ReadFile(folder_ / "out.bmp");
    auto arguments = Basic("out.bmp");
    arguments.insert(arguments.end(), {"--amount", "96"});  // a far larger picture
    ToolRun run;
    {
        const testing::FileSizeLimit limit(before.size() + 1000);
        run = RunTool(arguments);
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    // The failed write left the earlier mosaic unchanged byte for byte.
    EXPECT_EQ(ReadFile(folder_ / "out.bmp"), before);
}

TEST(ToolOptionsTest, EverySeedTheHelpOffersIsTaken) {
    // Seeds cover the full unsigned 32-bit range: 0, 2^31 and 2^32 - 1 are accepted, and 2^32
    // below is refused.
    for (const auto& [text, seed] : {std::pair<const char*, std::uint32_t>{"0", 0},
                                     {"2147483648", 2147483648u},
                                     {"4294967295", 4294967295u}}) {
        ToolOptions options;
        EXPECT_EQ(ParseToolOptions(
                      {"--library", "l", "--source", "s.png", "--output", "o.png", "--seed", text},
                      options),
                  std::nullopt)
            << text;
        EXPECT_EQ(options.seed, seed);
    }
    ToolOptions options;
    EXPECT_NE(ParseToolOptions({"--library", "l", "--source", "s.png", "--output", "o.png",
                                "--seed", "4294967296"},
                               options),
              std::nullopt);
}

TEST_F(MosaicToolTest, TallSourceOverTheCellLimitIsRefused) {
    // A 4000 x 100 picture is forty times taller than it is wide, so 96 columns need far more rows
    // and the cell count goes past 7500.
    cv::imwrite(folder_ / "tall.png", cv::Mat(4000, 100, CV_8UC3, cv::Scalar::all(80)));
    const ToolRun run =
        RunTool({"--library", folder_ / "library", "--source", folder_ / "tall.png", "--output",
                 folder_ / "o.jpg", "--amount", "96", "--shape", "100"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("more than the limit of 7500"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tesselux
