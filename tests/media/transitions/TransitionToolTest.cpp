/*
 * Runs the transition command-line tool in-process, capturing its output and error streams. Bad
 * arguments must give status 2, a usage text and no output, and a failed write must give status 1.
 * The tests also check the --list lines, that a written frame matches the library's own
 * RenderFrame, and the contact sheet and benchmark timing lines. Before each test the fixture
 * writes two built-in pictures of different sizes into a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include <opencv2/imgcodecs.hpp>

#include "media/transitions/Transition.h"
#include "support/TempFolder.h"
#include "tools/TransitionTool.h"

namespace tesselux {
namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Returns the exit status together with the full text of each stream, so tests can check what went
// to which stream.
ToolRun RunTool(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunTransitionTool(arguments, out, err);
    return {status, out.str(), err.str()};
}

class TransitionToolTest : public ::testing::Test {
protected:
    // The first picture is 64x48 and the second 30x40, so the second has to be fitted to the
    // first.
    void SetUp() override {
        from_ = folder_ / "a.png";
        to_ = folder_ / "b.png";
        cv::imwrite(from_, BuiltInPicture(0, {64, 48}));
        // Another size and shape, so the tool has to fit it to the first picture.
        cv::imwrite(to_, BuiltInPicture(1, {30, 40}));
    }

    // Joined with a file name by / to give a path string inside the temporary folder.
    testing::TempFolder folder_;
    std::string from_;
    std::string to_;
};

TEST_F(TransitionToolTest, BadArgumentsAreExplainedWithStatusTwo) {
    const std::string out = folder_ / "out.png";
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // Each case pairs an argument list with a phrase the error text must contain.
    const std::vector<Case> cases = {
        {{}, "nothing to do"},
        {{"--frobnicate"}, "unknown argument"},
        {{"--sheet"}, "needs a value"},
        {{"--list", "--sheet", out}, "exactly one"},
        {{"--list", "--effects", "1-3"}, "no other arguments"},
        {{"--from", "a", "--to", "b", "--effect", "0", "--progress", "0.5", "--output", out},
         "--effect must be a whole number from 1 to 240"},
        {{"--from", "a", "--to", "b", "--effect", "241", "--progress", "0.5", "--output", out},
         "--effect"},
        {{"--from", "a", "--to", "b", "--effect", "3x", "--progress", "0.5", "--output", out},
         "--effect"},
        {{"--from", "a", "--to", "b", "--effect", "3", "--progress", "1.5", "--output", out},
         "--progress must be a number from 0 to 1"},
        {{"--from", "a", "--to", "b", "--effect", "3", "--output", out}, "--progress is missing"},
        {{"--from", "a", "--to", "b", "--effect", "3", "--progress", "0.5", "--output", "f.gif"},
         "must end in .png, .jpg or .jpeg"},
        {{"--from", "missing.png", "--to", "b", "--effect", "3", "--progress", "0.5", "--output",
          out},
         "cannot read the picture \"missing.png\""},
        {{"--sheet", out, "--effect", "3"}, "does not go with"},
        {{"--sheet", out, "--from", "a.png"}, "--from and --to go together"},
        {{"--bench", "640"}, "WIDTHxHEIGHT"},
        {{"--bench", "0x480"}, "the width"},
        {{"--bench", "64x48", "--effects", "9-3"}, "--effects"},
        {{"--bench", "64x48", "--frames", "0"}, "--frames"},
        {{"--bench", "64x48", "--bench", "32x32"}, "given twice"},
        {{"--bench", "64x48", "--clock", "sundial"}, "--clock is wall or cpu"},
        {{"--bench", "64x48", "--threads", "0"}, "--threads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ToolRun run = RunTool(c.arguments);
        // Every case needs status 2, its phrase, the usage text and an empty output stream.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
        EXPECT_TRUE(run.out.empty());
    }
    // No case may write out.png, including those that name it as the output.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(TransitionToolTest, ListsEveryEffectByNumberAndName) {
    const ToolRun run = RunTool({"--list"});
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // Each line is the number, a tab and the name, counting up from 1.
        EXPECT_EQ(line, std::to_string(count) + "\t" + std::string(transitions::EffectName(count)));
    }
    // The line count equals kEffectCount, so no effect is left out.
    EXPECT_EQ(count, transitions::kEffectCount);
}

TEST_F(TransitionToolTest, WritesOneFrameAtTheSizeOfTheFirstPicture) {
    for (const std::string name : {"frame.png", "frame.jpg"}) {
        const std::string output = folder_ / name;
        const ToolRun run = RunTool({"--from", from_, "--to", to_, "--effect", "5", "--progress",
                                     "0.5", "--output", output});
        ASSERT_EQ(run.status, 0) << run.err;
        const cv::Mat written = cv::imread(output, cv::IMREAD_COLOR);
        ASSERT_EQ(written.size(), cv::Size(64, 48));
        if (name == "frame.png") {
            const cv::Mat a = cv::imread(from_, cv::IMREAD_COLOR);
            // The expected frame fits the second picture to the first picture's size on black,
            // then renders effect 5 at half way with seed 0. Only the PNG is compared pixel for
            // pixel, because JPEG is lossy.
            const cv::Mat b =
                transitions::FitToFrame(cv::imread(to_, cv::IMREAD_COLOR), a.size(), {0, 0, 0});
            cv::Mat expected;
            transitions::RenderFrame(5, {a, b, 0.5, 0, {0, 0, 0}}, expected);
            EXPECT_EQ(cv::norm(written, expected, cv::NORM_INF), 0);
        }
    }
    // Written through a temporary file that does not stay behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        (void)entry;
        ++files;
    }
    // Four files: a.png, b.png, frame.png and frame.jpg.
    EXPECT_EQ(files, 4);
}

TEST_F(TransitionToolTest, WriteFailureIsStatusOne) {
    // The parent folders do not exist, so the write cannot succeed.
    const ToolRun run = RunTool({"--from", from_, "--to", to_, "--effect", "5", "--progress", "0.5",
                                 "--output", folder_ / "no/such/folder/frame.png"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos);
}

TEST_F(TransitionToolTest, SheetAndTimingsCoverTheChosenEffects) {
    const std::string sheet = folder_ / "sheet.png";
    ASSERT_EQ(RunTool({"--sheet", sheet, "--effects", "1-5", "--from", from_, "--to", to_}).status,
              0);
    const cv::Mat picture = cv::imread(sheet, cv::IMREAD_COLOR);
    EXPECT_FALSE(picture.empty());
    EXPECT_GT(picture.cols, picture.rows);  // two rows of four effects

    const ToolRun run = RunTool({"--bench", "33x17", "--effects", "95-97", "--frames", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Each line names one effect from 95 to 97, with both times given to two decimals.
    const std::regex line(R"(effect (9[5-7]): median \d+\.\d\d ms, worst \d+\.\d\d ms)");
    std::istringstream lines(run.out);
    std::string text;
    int count = 0;
    while (std::getline(lines, text)) {
        EXPECT_TRUE(std::regex_match(text, line)) << text;
        ++count;
    }
    // Three effects give exactly three lines and nothing else.
    EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace tesselux
