#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tesselux {

// The whole of tesselux-mosaic: parses `arguments` (without the program
// name), builds the mosaic and writes its outputs. Normal output goes to
// `out`, log lines, the progress bar (when `terminal`) and errors to `err`.
// Answers the exit status: 0 done, 2 bad arguments or inputs.
int RunMosaicTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                  bool terminal);

}  // namespace tesselux
