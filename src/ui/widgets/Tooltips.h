#pragma once

class QWidget;

namespace tesselux {

class InterfaceTexts;

// Puts the texts of the console that only the widgets carry (tooltips, the
// first two entries of the transition boxes) in the console's language; runs
// after every language load.
void ApplyWidgetTexts(QWidget& console, const InterfaceTexts& texts);

}  // namespace tesselux
