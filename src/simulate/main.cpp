/*
 * Entry point of the simulator: reads the arguments, checks on disk what the reader leaves to it,
 * runs the show with each progress line on standard output, then prints the recording's outcome
 * and the report, and sets the exit status.
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "simulate/ShowSimulation.h"
#include "simulate/SimulationArguments.h"

namespace {

// The reason and then the full usage go to standard error; 2 is the status for bad arguments.
int Refuse(const std::string& why) {
    std::cerr << "tesselux-simulate: " << why << "\n\n" << tesselux::SimulationUsage();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const tesselux::SimulationArguments arguments =
        tesselux::ReadSimulationArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (arguments.outcome == tesselux::SimulationArguments::Outcome::Help) {
        std::cout << tesselux::SimulationUsage();
        return 0;
    }
    if (arguments.outcome == tesselux::SimulationArguments::Outcome::Refused) {
        return Refuse(arguments.refusal);
    }
    const tesselux::SimulationOptions& options = arguments.options;
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code overloads return false instead of throwing, so a path that cannot be read
    // counts as no workspace.
    if (!fs::is_directory(options.workspace, error) ||
        !fs::is_regular_file(fs::path(options.workspace) / "Settings" / "Tesselux.ini", error)) {
        return Refuse("no workspace with a settings file at " + options.workspace);
    }
    // Checked after the workspace and before the photos, the order the header gives.
    if (options.convert && options.record.empty()) {
        return Refuse("--convert needs --record FILE");
    }
    if (!fs::is_directory(options.photos, error)) {
        return Refuse("no folder of photos at " + options.photos);
    }
    const tesselux::SimulationReport report = tesselux::SimulateShow(
        options, [](const std::string& line) { std::cout << line << std::endl; });
    // A show that could not run at all also exits with 2 and prints no report.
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
    // Any lost photo makes the status 1.
    return report.lost == 0 ? 0 : 1;
}
