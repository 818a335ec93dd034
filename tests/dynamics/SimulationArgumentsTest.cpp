/*
 * Checks ReadSimulationArguments, which turns a command line into an Outcome of Run, Refused or
 * Help. On Run it fills SimulationOptions, and on Refused it gives a refusal text. It also checks
 * SimulationUsage, the help text. One test feeds every option and reads each field back, and
 * another pairs bad inputs with the exact refusal expected. The last checks that help ends the
 * reading and that the usage spells out each option, with no line longer than 79 columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulate/SimulationArguments.h"

namespace tesselux {
namespace {

using Outcome = SimulationArguments::Outcome;

// Starts every command line with the three required options, so a case only adds what it tests.
// Extras go after them, so a repeated --hours is read after the valid 0.5, and its refusal shows
// the later value is still checked.
std::vector<std::string> Required(std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--workspace", "/ws",     "--photos",
                                          "/photos",     "--hours", "0.5"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(SimulationArgumentsTest, EveryOptionReachesItsField) {
    // Values sit at the edges of their ranges: the seed at 4294967295, the largest accepted,
    // --cinema at 0, --engine at 6 and --moderate-delay at 3600.
    const SimulationArguments read = ReadSimulationArguments(Required(
        {"--seed", "4294967295", "--faults", "--copy-booth", "off", "--rejected-blocked",
         "--copy-in-booth", "--record", "show.avi", "--convert", "--cinema", "0", "--camera",
         "--engine", "6", "--moderate", "alternate", "--moderate-delay", "3600"}));
    // The refusal text is printed on failure, so a wrong rejection shows its reason.
    ASSERT_EQ(read.outcome, Outcome::Run) << read.refusal;
    const SimulationOptions& o = read.options;
    EXPECT_EQ(o.workspace, "/ws");
    EXPECT_EQ(o.photos, "/photos");
    EXPECT_DOUBLE_EQ(o.hours, 0.5);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_TRUE(o.faults && o.rejectedBlocked && o.copyInBooth && o.convert && o.camera);
    EXPECT_EQ(o.copyBooth, 0);
    EXPECT_EQ(o.record, "show.avi");
    EXPECT_EQ(o.cinemaPerHour, 0);
    EXPECT_EQ(o.engine, 6);
    EXPECT_EQ(o.moderate, "alternate");
    EXPECT_EQ(o.moderateDelaySeconds, 3600);

    // Left out, each keeps the value that lets the workspace decide.
    const SimulationOptions plain = ReadSimulationArguments(Required()).options;
    // -1 is the unset mark for the numeric choices, which keeps it apart from an explicit 0 such
    // as --copy-booth off or --cinema 0.
    EXPECT_EQ(plain.copyBooth, -1);
    EXPECT_EQ(plain.cinemaPerHour, -1);
    EXPECT_EQ(plain.engine, -1);
    EXPECT_TRUE(plain.moderate.empty());
}

// An empty --workspace counts as missing. 337 hours is one past two weeks (14 × 24 = 336). "2x"
// shows that a number with trailing letters is refused rather than read as 2.
TEST(SimulationArgumentsTest, RefusesWithTheReason) {
    const struct {
        std::vector<std::string> arguments;
        const char* refusal;
    } cases[] = {
        {{"--photos", "/p", "--hours", "1"}, "--workspace, --photos and --hours are required"},
        {{"--workspace", "/ws", "--photos", "/p"},
         "--workspace, --photos and --hours are required"},
        {{"--workspace", "", "--photos", "/p", "--hours", "1"},
         "--workspace, --photos and --hours are required"},
        {Required({"--hours", "0"}), "--hours takes a number of hours above 0 (at most two weeks)"},
        {Required({"--hours", "337"}),
         "--hours takes a number of hours above 0 (at most two weeks)"},
        {Required({"--hours", "nan"}),
         "--hours takes a number of hours above 0 (at most two weeks)"},
        {Required({"--seed", "-1"}), "--seed takes a whole number from 0 to 4294967295"},
        {Required({"--seed", "4294967296"}), "--seed takes a whole number from 0 to 4294967295"},
        {Required({"--copy-booth", "yes"}), "--copy-booth takes on or off"},
        {Required({"--cinema", "61"}), "--cinema takes a number of runs an hour from 0 to 60"},
        {Required({"--cinema", "2x"}), "--cinema takes a number of runs an hour from 0 to 60"},
        {Required({"--engine", "7"}), "--engine takes a colour engine from 0 to 6"},
        {Required({"--moderate", "some"}), "--moderate takes all or alternate"},
        {Required({"--moderate-delay", "0"}),
         "--moderate-delay takes a number of seconds from 1 to 3600"},
        {Required({"--seed"}), "--seed needs a value"},
        {Required({"--bogus"}), "unknown option --bogus"},
        {Required({"stray"}), "unknown option stray"},
    };
    // The expected refusal is streamed with the outcome check, so a failing case names itself.
    for (const auto& c : cases) {
        const SimulationArguments read = ReadSimulationArguments(c.arguments);
        EXPECT_EQ(read.outcome, Outcome::Refused) << c.refusal;
        EXPECT_EQ(read.refusal, c.refusal);
    }
}

TEST(SimulationArgumentsTest, HelpEndsTheReadingAndTheUsageNamesEveryOption) {
    // -h comes after the bad --engine 9, and the bad value met first is refused before -h is
    // reached.
    EXPECT_EQ(ReadSimulationArguments({"--engine", "9", "-h"}).outcome, Outcome::Refused);
    // Here --help comes before the unknown --bogus, which is never reached, so the outcome is
    // Help.
    EXPECT_EQ(ReadSimulationArguments({"--faults", "--help", "--bogus"}).outcome, Outcome::Help);
    const std::string usage = SimulationUsage();
    for (const char* spelled :
         {"--workspace DIR", "--photos DIR", "--hours H", "[--seed N]", "[--faults]",
          "[--copy-booth on|off]", "[--rejected-blocked]", "[--copy-in-booth]", "[--record FILE]",
          "[--convert]", "[--cinema N]", "[--camera]", "[--engine N]", "[--moderate all|alternate]",
          "[--moderate-delay S]", "Exit status"}) {
        EXPECT_NE(usage.find(spelled), std::string::npos) << spelled;
    }
    // Walks the usage one newline-ended line at a time and keeps each line within 79 characters.
    std::size_t start = 0;
    for (std::size_t end = usage.find('\n'); end != std::string::npos;
         start = end + 1, end = usage.find('\n', start)) {
        EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    }
}

}  // namespace
}  // namespace tesselux
