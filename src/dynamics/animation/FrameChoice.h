#pragma once

namespace tesselux {

class Console;

// The operator picked frame `position` of the frames list: it becomes the
// custom frame, and a frame picture that is not square is warned about,
// since the frame is drawn in nine slices of a square.
void FrameChosen(Console& console, int position);

}  // namespace tesselux
