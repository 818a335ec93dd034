#pragma once

#include <QIcon>
#include <QPixmap>

// The console's pictures, drawn in code so they scale cleanly and need no
// files.
namespace tesselux::icons {

enum class Glyph { kControls, kDetach, kAttach, kStart, kInitiate, kRecord };

// A large button's picture, `devicePixels` square, for a screen of the given
// scale factor.
QIcon Large(Glyph glyph, int devicePixels = 48, qreal ratio = 1.0);
// The three-part picture of the preview player: stop, play, pause.
// `lit` is the third shown pressed: 0 stop, 1 play, 2 pause, -1 none.
QPixmap PlayerButton(QSize devicePixels = QSize(111, 32), qreal ratio = 1.0, int lit = -1);

// What a picture view shows in place of a picture of the given size.
enum class Placeholder { kPending, kUnreadable, kVideo };
QPixmap PlaceholderPicture(Placeholder kind, QSize size);

// The program's logo picture, drawn at the given size.
QPixmap Logo(QSize size);

// The small "i" in the caption of a group that offers information.
QPixmap Information(int size);

}  // namespace tesselux::icons
