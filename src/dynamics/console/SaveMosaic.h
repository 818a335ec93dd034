#pragma once

#include <string>

#include "common/Clock.h"

namespace tesselux {

class Dialogs;
class InterfaceTexts;
class MosaicDisplay;

// The name File > "Save mosaic" offers: Mosaic_<date>_<time>.jpg in
// `picturesFolder`, so saves during an event never overwrite each other.
std::string ProposedMosaicFile(const std::string& picturesFolder, TimeStampMs now);

// File > "Save mosaic": asks for a name and writes what the mosaic view shows,
// as BMP when the dialog's second file type is chosen and as JPEG otherwise,
// the extension replaced to match. A failure to write goes to the error box.
// Answers the file written, or nothing.
std::string SaveInitialMosaicFile(Dialogs& dialogs, const MosaicDisplay& display,
                                  const std::string& picturesFolder, const InterfaceTexts& texts,
                                  TimeStampMs now);

}  // namespace tesselux
