/*
 * Locates and opens the bundled help page, and formats the version text for the About window.
 * HelpCandidates lists the places to look in a fixed order. FindHelpPage takes the first of them
 * that exists. ShowHelp reuses the same list to tell the operator where it looked when none
 * exists, and warns when the opener refuses the page.
 */
#include "dynamics/console/HelpPages.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "common/UrlOpener.h"
#include "dynamics/console/Console.h"

namespace tesselux {

namespace {

// Program folder first, then data folder; an empty folder is left out, so with both empty the list
// is empty and nothing is found.
std::vector<std::string> HelpCandidates(const std::string& programFolder,
                                        const std::string& dataFolder) {
    std::vector<std::string> candidates;
    for (const std::string& folder : {programFolder, dataFolder}) {
        if (!folder.empty()) {
            candidates.push_back((std::filesystem::path(folder) / kHelpPage).string());
        }
    }
    return candidates;
}

}  // namespace

std::string FindHelpPage(const std::string& programFolder, const std::string& dataFolder) {
    for (const std::string& candidate : HelpCandidates(programFolder, dataFolder)) {
        // The error_code overloads turn a path that cannot be examined into "not a file" instead
        // of an exception, so the search moves on to the next candidate.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            // The absolute, normalized path is handed on, so the opener gets no relative or dotted
            // parts.
            return std::filesystem::absolute(candidate, error).lexically_normal().string();
        }
    }
    return {};
}

// "The help page cannot be found. It was looked for in:", "... could not be
// handed to the web browser:"
constexpr int kHelpMissingKey = 389;
constexpr int kHelpNotOpenedKey = 390;

void ShowHelp(Console& console, UrlOpener& urls) {
    const std::string& program = console.known().program;
    const std::string& data = console.known().dataFolder;
    const std::string page = FindHelpPage(program, data);
    if (page.empty()) {
        std::string looked;
        for (const std::string& candidate : HelpCandidates(program, data)) {
            looked += "\n" + candidate;
        }
        console.ports().dialogs.Warning(console.texts().Text(kHelpMissingKey) + looked);
        return;
    }
    if (!urls.OpenFile(page)) {
        console.ports().dialogs.Warning(console.texts().Text(kHelpNotOpenedKey) + "\n" + page);
    }
}

std::string VersionText(const std::string& version, const std::string& build) {
    std::vector<std::string> parts;
    std::istringstream stream(version);
    for (std::string part; std::getline(stream, part, '.');) {
        parts.push_back(part);
    }
    // Pads a short version with empty parts so no index is read past the end: "5" gives "v5. build
    // ", and any parts after the fourth are dropped.
    parts.resize(4);
    std::string text = "v";
    if (!parts[0].empty()) {
        text += parts[0].front();
    }
    text += '.';
    if (!parts[1].empty()) {
        text += parts[1].back();
    }
    return text + " " + build + " " + parts[3].substr(0, 3);
}

}  // namespace tesselux
