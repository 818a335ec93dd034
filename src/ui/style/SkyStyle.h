#pragma once

#include <QString>

class QApplication;

namespace tesselux {

// The console's single look: base style, palette, font and style sheet.
void ApplySkyStyle(QApplication& app);
QString SkyStyleSheet();

}  // namespace tesselux
