#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/placement/MosaicBuilder.h"

namespace tesselux {

// What the command line of tesselux-mosaic asks for.
struct ToolOptions {
    MosaicSettings settings;
    std::string libraryFolder;
    std::string sourceFile;
    std::string outputFile;
    std::string placementsFile;
    std::string cacheFile;
    std::optional<std::uint32_t> seed;
    int threads = 0;
    bool help = false;
};

// The engine settings as a fresh console starts with them.
MosaicSettings DefaultMosaicSettings();

// Copies the engine keys of a settings or project file into `settings`, the
// way the controls take them: unreadable values keep the default, values out
// of range are brought into range. False when the file cannot be read.
bool ReadMosaicSettings(const std::string& path, MosaicSettings& settings);

// Parses the arguments (without the program name). Options given on the
// command line win over the settings file, wherever it stands. Answers the
// error line, or nothing.
std::optional<std::string> ParseToolOptions(const std::vector<std::string>& arguments,
                                            ToolOptions& options);

// The text of --help.
std::string ToolUsage();

}  // namespace tesselux
