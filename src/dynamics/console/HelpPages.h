#pragma once

#include <string>

namespace tesselux {

class Console;
class UrlOpener;

// The help page ships beside the program: "help/index.html" in the
// program's folder (the build tree) or in the installed data folder.
inline constexpr const char* kHelpPage = "help/index.html";

// The first help page that exists; empty when there is none.
std::string FindHelpPage(const std::string& programFolder, const std::string& dataFolder);

// Tools > "Help" and "Online help": opens the help page with the desktop's
// browser; a missing page is reported to the operator with the places
// looked at.
void ShowHelp(Console& console, UrlOpener& urls);

// The version as the About window shows it: "v", the first character of the
// first part, ".", the last character of the second, " build " and up to
// three characters of the fourth ("5.0.10.8" gives "v5.0 build 8"); `build`
// is the word in the interface language.
std::string VersionText(const std::string& version, const std::string& build = "build");

}  // namespace tesselux
