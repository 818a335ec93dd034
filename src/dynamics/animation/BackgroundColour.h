#pragma once

namespace tesselux {

class Console;
class MosaicDisplay;

// A press on the colour sample: the colour dialog, then the viewer's new
// background colour on the sample, in the log and in the mosaic view.
void SetBackColor(Console& console, MosaicDisplay& display);

}  // namespace tesselux
