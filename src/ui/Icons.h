#pragma once

#include <QIcon>
#include <QPixmap>

// The console's pictures, drawn in code so they scale cleanly and need no
// files.
namespace tesselux::icons {

enum class Glyph { kControls, kDetach, kStart, kInitiate, kRecord };

QIcon Large(Glyph glyph);
// The three-part picture of the preview player: stop, play, pause.
QPixmap PlayerButton();

}  // namespace tesselux::icons
