#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "simulate/ShowSimulation.h"

namespace {

constexpr const char* kUsage =
    "usage: tesselux-simulate --workspace DIR --photos DIR --hours H [--seed N] [--faults]\n"
    "                         [--copy-booth on|off] [--rejected-blocked] [--copy-in-booth]\n"
    "                         [--record FILE [--convert]] [--cinema N] [--camera]\n"
    "                         [--engine N] [--moderate all|alternate [--moderate-delay S]]\n"
    "\n"
    "Runs the whole show on a virtual clock, without a screen: initiates a mosaic\n"
    "from the workspace's settings, starts the dynamics, and drops every file of\n"
    "--photos once into the workspace's booth folder at random moments over H\n"
    "hours. --faults adds hard cases on top (files written in two halves, empty\n"
    "files, bursts, names that collide, a photo saved under a name while the one\n"
    "before it is copied or just detected, a photo that only claims a huge size,\n"
    "slow transfers that pause 5 s between parts). --copy-booth sets \"Save a copy\n"
    "of booth image\" whatever the workspace says. --rejected-blocked puts a file\n"
    "named \"Rejected\" where the rejected folder would go and a file that is no\n"
    "picture into the booth folder; --copy-in-booth places the copy folder inside\n"
    "the booth folder and switches copying on. The booth closes two minutes before\n"
    "the end (a tenth of a short run). --record records the show into the AVI\n"
    "FILE at the workspace's frame rate and codec (a taken name gets a number),\n"
    "the frames the mosaic fitted into 1920 x 1080 as no view shows it;\n"
    "--convert then converts it to an MP4 beside it with ffmpeg, as the console's\n"
    "auto-convert does. --cinema N switches the cinema on at N runs an hour (0\n"
    "switches it off); without it the workspace's settings decide. --camera adds\n"
    "the test camera as a photo source, a snapshot into the booth folder every\n"
    "\"Snapshot (sec)\" + 1 seconds of the workspace. --engine N builds the first\n"
    "mosaic with colour engine N (6: Best fit) and reports how many distinct\n"
    "pictures it shows. --moderate switches the moderation queue on, and every S\n"
    "seconds (30 unless --moderate-delay says) a simulated operator approves every\n"
    "waiting photo (all) or every other one, declining the rest (alternate); a line\n"
    "\"moderation: approved A declined D waiting W\" follows the others. The\n"
    "workspace is changed as a real show would change it: run it on a copy.\n"
    "\n"
    "Exit status: 0 when no photo was lost, 1 when one was, 2 on bad arguments.\n";

int Refuse(const std::string& why) {
    std::cerr << "tesselux-simulate: " << why << "\n\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    tesselux::SimulationOptions options;
    bool hoursGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (option == "--faults") {
            options.faults = true;
        } else if (option == "--copy-booth" && hasValue) {
            const std::string value = argv[++i];
            if (value != "on" && value != "off") {
                return Refuse("--copy-booth takes on or off");
            }
            options.copyBooth = value == "on" ? 1 : 0;
        } else if (option == "--cinema" && hasValue) {
            char* end = nullptr;
            const long perHour = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || perHour < 0 || perHour > 60) {
                return Refuse("--cinema takes a number of runs an hour from 0 to 60");
            }
            options.cinemaPerHour = static_cast<int>(perHour);
        } else if (option == "--engine" && hasValue) {
            char* end = nullptr;
            const long engine = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || engine < 0 || engine > 6) {
                return Refuse("--engine takes a colour engine from 0 to 6");
            }
            options.engine = static_cast<int>(engine);
        } else if (option == "--moderate" && hasValue) {
            options.moderate = argv[++i];
            if (options.moderate != "all" && options.moderate != "alternate") {
                return Refuse("--moderate takes all or alternate");
            }
        } else if (option == "--moderate-delay" && hasValue) {
            char* end = nullptr;
            const long seconds = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || seconds < 1 || seconds > 3600) {
                return Refuse("--moderate-delay takes a number of seconds from 1 to 3600");
            }
            options.moderateDelaySeconds = static_cast<int>(seconds);
        } else if (option == "--rejected-blocked") {
            options.rejectedBlocked = true;
        } else if (option == "--copy-in-booth") {
            options.copyInBooth = true;
        } else if (option == "--convert") {
            options.convert = true;
        } else if (option == "--camera") {
            options.camera = true;
        } else if (option == "--record" && hasValue) {
            options.record = argv[++i];
        } else if (option == "--workspace" && hasValue) {
            options.workspace = argv[++i];
        } else if (option == "--photos" && hasValue) {
            options.photos = argv[++i];
        } else if (option == "--hours" && hasValue) {
            char* end = nullptr;
            options.hours = std::strtod(argv[++i], &end);
            if (end == nullptr || *end != '\0' || !(options.hours > 0) || options.hours > 24 * 14) {
                return Refuse("--hours takes a number of hours above 0 (at most two weeks)");
            }
            hoursGiven = true;
        } else if (option == "--seed" && hasValue) {
            char* end = nullptr;
            const unsigned long long seed = std::strtoull(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || seed > 0xFFFFFFFFull || argv[i][0] == '-') {
                return Refuse("--seed takes a whole number from 0 to 4294967295");
            }
            options.seed = static_cast<std::uint32_t>(seed);
        } else {
            return Refuse(hasValue || option.rfind("--", 0) != 0 ? "unknown option " + option
                                                                 : option + " needs a value");
        }
    }
    if (options.workspace.empty() || options.photos.empty() || !hoursGiven) {
        return Refuse("--workspace, --photos and --hours are required");
    }
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(options.workspace, error) ||
        !fs::is_regular_file(fs::path(options.workspace) / "Settings" / "Tesselux.ini", error)) {
        return Refuse("no workspace with a settings file at " + options.workspace);
    }
    if (options.convert && options.record.empty()) {
        return Refuse("--convert needs --record FILE");
    }
    if (!fs::is_directory(options.photos, error)) {
        return Refuse("no folder of photos at " + options.photos);
    }
    const tesselux::SimulationReport report = tesselux::SimulateShow(
        options, [](const std::string& line) { std::cout << line << std::endl; });
    if (!report.problem.empty()) {
        std::cerr << "tesselux-simulate: " << report.problem << "\n";
        return 2;
    }
    if (report.recorded) {
        std::cout << "recorded " << report.recordingPath << std::endl;
        if (!report.recordingProblem.empty()) {
            std::cout << "recording stopped early: " << report.recordingProblem << std::endl;
        }
        if (options.convert) {
            std::cout << (report.converted ? "converted to " : "conversion failed: ")
                      << report.conversion << std::endl;
        }
    }
    std::cout << tesselux::ReportLines(report) << std::flush;
    return report.lost == 0 ? 0 : 1;
}
