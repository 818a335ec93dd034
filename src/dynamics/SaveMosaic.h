#pragma once

#include <string>

namespace tesselux {

class Dialogs;
class MosaicDisplay;

// File > "Save mosaic": asks for a name and writes what the mosaic view shows,
// as BMP when the dialog's second file type is chosen and as JPEG otherwise,
// the extension replaced to match. A failure to write goes to the error box.
// Answers the file written, or nothing.
std::string SaveInitialMosaicFile(Dialogs& dialogs, const MosaicDisplay& display,
                                  const std::string& picturesFolder);

}  // namespace tesselux
