#pragma once

#include <QIcon>
#include <QPixmap>

// The console's pictures, drawn in code so they scale cleanly and need no
// files.
namespace tesselux::icons {

enum class Glyph { kControls, kDetach, kAttach, kStart, kInitiate, kRecord };

QIcon Large(Glyph glyph);
// The three-part picture of the preview player: stop, play, pause.
QPixmap PlayerButton();

// What a picture view shows in place of a picture of the given size.
enum class Placeholder { kPending, kUnreadable, kVideo };
QPixmap PlaceholderPicture(Placeholder kind, QSize size);

// The program's logo picture, drawn at the given size.
QPixmap Logo(QSize size);

// The small "i" in the caption of a group that offers information.
QPixmap Information(int size);

}  // namespace tesselux::icons
