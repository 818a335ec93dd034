#pragma once

class QWidget;

namespace tesselux {

// Tooltips for the console's controls whose purpose their caption does not
// make plain (a picture, a shape bar, a short word).
void AddTooltips(QWidget& console);

}  // namespace tesselux
