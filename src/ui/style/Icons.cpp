/*
 * Draws the console's pictures with QPainter onto transparent pixmaps, so no image files are
 * loaded. Each public function makes a pixmap of the requested size, turns on antialiasing and
 * hands the painter to the drawing helpers in the anonymous namespaces. Large and PlayerButton
 * draw on a fixed design grid (48 square, and 111 by 32) that the painter scales to device pixels;
 * they then set the device pixel ratio so Qt lays the picture out at its logical size.
 * PlaceholderPicture, Information and Logo draw straight in pixels. The helpers pass pen and brush
 * state along through the painter, so their order of calls matters.
 */
#include "ui/style/Icons.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

namespace tesselux::icons {

namespace {

// Every Large glyph lies in a kSize by kSize square; Large scales the painter by devicePixels /
// kSize, so at 96 device pixels one unit is two pixels.
constexpr int kSize = 48;  // drawn large, shown at the button's icon size
// Shared colours: kInk is used by the controls glyph, the window outline and the player symbols;
// kAccent by the arrows, Information and the logo's mark; kRecord by the record glyph and the
// strike through the unreadable placeholder.
const QColor kInk(0x1f, 0x5f, 0x99);
const QColor kAccent(0x3b, 0x8e, 0xd6);
const QColor kRecord(0xd9, 0x3b, 0x3b);

// All three rails are drawn before any knob, so each white-filled knob covers its own rail.
void DrawControls(QPainter& p) {
    p.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
    const int ys[] = {12, 24, 36};
    // knobs[i] is the x of the knob on the rail at ys[i]; both arrays must keep three entries to
    // match the loop bounds.
    const int knobs[] = {30, 16, 26};
    for (int i = 0; i < 3; ++i) {
        p.drawLine(8, ys[i], 40, ys[i]);
    }
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i) {
        p.drawEllipse(QPointF(knobs[i], ys[i]), 5, 5);
    }
}

// A window outline, leaving the accent pen set for the arrow over it.
void DrawWindowOutline(QPainter& p) {
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 14, 28, 26), 3, 3);
    // The outline spans y 14 to 40, so this line marks a title bar seven units below its top edge.
    p.drawLine(QPointF(6, 21), QPointF(34, 21));
    // The brush stays NoBrush, so the arrow lines the callers draw next are strokes only.
    p.setPen(QPen(kAccent, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// Relies on the accent pen left by DrawWindowOutline; the shaft runs from inside the window at
// (24, 24) out to (42, 6), and the two head lines run back from that tip along the top and right.
void DrawDetach(QPainter& p) {
    DrawWindowOutline(p);
    p.drawLine(QPointF(24, 24), QPointF(42, 6));
    p.drawLine(QPointF(30, 6), QPointF(42, 6));
    p.drawLine(QPointF(42, 6), QPointF(42, 18));
}

// The window with an arrow pointing back into it.
void DrawAttach(QPainter& p) {
    DrawWindowOutline(p);
    // The shaft runs from the top-right corner down to (22, 26), and both head lines start at that
    // end, so the head points into the window.
    p.drawLine(QPointF(42, 6), QPointF(22, 26));
    p.drawLine(QPointF(22, 26), QPointF(22, 15));
    p.drawLine(QPointF(22, 26), QPointF(33, 26));
}

// A right-pointing triangle, vertically centred on y 24 of the grid, with its own literal pen and
// fill colours.
void DrawStart(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(14, 8);
    triangle.lineTo(40, 24);
    triangle.lineTo(14, 40);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x23, 0x8b, 0x4f), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0x3c, 0xb3, 0x71));
    p.drawPath(triangle);
}

// A 3 by 3 mosaic of 11-unit tiles on a 13-unit pitch: column 0 starts at 6 and column 2 at 32,
// ending at 43. tiles is read row by row.
void DrawInitiate(QPainter& p) {
    const QColor tiles[] = {
        QColor(0x3b, 0x8e, 0xd6), QColor(0x7f, 0xb8, 0xe8), QColor(0x1f, 0x5f, 0x99),
        QColor(0xf0, 0xa8, 0x30), QColor(0x5f, 0xa8, 0xe0), QColor(0x2c, 0x75, 0xb8),
        QColor(0xa9, 0xd0, 0xf0), QColor(0x3b, 0x8e, 0xd6), QColor(0x1f, 0x5f, 0x99)};
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.setBrush(tiles[row * 3 + col]);
            // Example: row 1, column 2 uses tiles[5] and fills (32, 19, 11, 11); with no pen the
            // tiles have no outline.
            p.drawRoundedRect(QRectF(6 + col * 13, 6 + row * 13, 11, 11), 2, 2);
        }
    }
}

// A disc of radius 15 at the centre of the 48 grid, filled with kRecord.
void DrawRecord(QPainter& p) {
    p.setPen(QPen(QColor(0x9e, 0x24, 0x24), 2.5));
    p.setBrush(kRecord);
    p.drawEllipse(QPointF(24, 24), 15, 15);
}

}  // namespace

QIcon Large(Glyph glyph, int devicePixels, qreal ratio) {
    QPixmap pixmap(devicePixels, devicePixels);
    // A new QPixmap's contents are undefined, so it is cleared first to keep every pixel outside
    // the glyph transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyphs are drawn on a 48-unit square, at whatever pixels it gets.
    painter.scale(devicePixels / static_cast<qreal>(kSize),
                  devicePixels / static_cast<qreal>(kSize));
    // There is no default case, so a Glyph value with no branch gives a blank transparent icon.
    switch (glyph) {
        case Glyph::kControls:
            DrawControls(painter);
            break;
        case Glyph::kDetach:
            DrawDetach(painter);
            break;
        case Glyph::kAttach:
            DrawAttach(painter);
            break;
        case Glyph::kStart:
            DrawStart(painter);
            break;
        case Glyph::kInitiate:
            DrawInitiate(painter);
            break;
        case Glyph::kRecord:
            DrawRecord(painter);
            break;
    }
    // Painting has to end before the pixmap is handed on.
    painter.end();
    // Example: 96 device pixels with ratio 2 lay out as a 48-pixel icon.
    pixmap.setDevicePixelRatio(ratio);
    return QIcon(pixmap);
}

// The design grid is three 37-unit thirds (stop, play, pause). Width and height are scaled
// separately, so a size not in the 111:32 proportion stretches the picture.
QPixmap PlayerButton(QSize devicePixels, qreal ratio, int lit) {
    constexpr int kWidth = 111;
    constexpr int kHeight = 32;
    QPixmap pixmap(devicePixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(devicePixels.width() / static_cast<qreal>(kWidth),
            devicePixels.height() / static_cast<qreal>(kHeight));
    p.setPen(QPen(QColor(0x8f, 0xb6, 0xdb), 1));
    p.setBrush(QColor(0xf4, 0xf9, 0xfe));
    // The half-unit inset puts the one-unit pen on pixel centres at 1:1, so the outline stays
    // inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 6, 6);
    // Any lit outside 0 to 2, such as the default -1, draws no highlight.
    if (lit >= 0 && lit <= 2) {
        // The part that is in force: the clip stopped, playing or paused.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc6, 0xdc, 0xf2));
        // Clips to the rounded inner face, so the square highlight cannot cover the rounded
        // corners of the outer thirds.
        p.setClipPath([&] {
            QPainterPath face;
            face.addRoundedRect(QRectF(1, 1, kWidth - 2, kHeight - 2), 5.5, 5.5);
            return face;
        }());
        // Example: lit 1 fills x 38 to 74, the middle third between the two dividers; lit 0 fills
        // 1 to 37.
        p.drawRect(QRectF(1 + lit * 37, 1, 36, kHeight - 2));
        // Restoring brings back the outline pen set before save, and the dividers drawn next use
        // it.
        p.restore();
    }
    p.drawLine(QPointF(37, 4), QPointF(37, kHeight - 4));
    p.drawLine(QPointF(74, 4), QPointF(74, kHeight - 4));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // Each symbol sits in the middle of its third of the button.
    p.drawRect(QRectF(12, 10, 12, 12));
    QPainterPath play;
    play.moveTo(50, 9);
    play.lineTo(63, 16);
    play.lineTo(50, 23);
    play.closeSubpath();
    p.drawPath(play);
    // The two pause bars span x 86 to 90 and 94 to 98, about the centre (92.5) of the last third.
    p.drawRect(QRectF(86, 9, 4, 14));
    p.drawRect(QRectF(94, 9, 4, 14));
    p.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

namespace {

// Sizes are fixed pixels centred on area, not scaled to it, so an area smaller than 48 by 36 cuts
// the picture off at its edges.
void DrawUnreadable(QPainter& p, const QRectF& area) {
    // A picture frame with a mountain, struck through.
    const QRectF frame(area.center().x() - 24, area.center().y() - 18, 48, 36);
    p.setPen(QPen(QColor(0x8a, 0x97, 0xa5), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(frame, 3, 3);
    QPainterPath mountain;
    mountain.moveTo(frame.left() + 6, frame.bottom() - 6);
    mountain.lineTo(frame.left() + 20, frame.top() + 14);
    mountain.lineTo(frame.left() + 30, frame.bottom() - 14);
    mountain.lineTo(frame.left() + 36, frame.bottom() - 20);
    mountain.lineTo(frame.right() - 6, frame.bottom() - 6);
    mountain.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb9, 0xc4, 0xd0));
    p.drawPath(mountain);
    // The sun disc reuses the mountain's brush with no pen.
    p.drawEllipse(QPointF(frame.right() - 12, frame.top() + 10), 4, 4);
    p.setPen(QPen(kRecord, 3.5, Qt::SolidLine, Qt::RoundCap));
    // The strike starts four pixels outside the frame's top-left corner and ends four pixels
    // outside its bottom-right corner.
    p.drawLine(frame.topLeft() + QPointF(-4, -4), frame.bottomRight() + QPointF(4, 4));
}

// A 60 by 44 strip centred on area, in fixed pixels.
void DrawVideo(QPainter& p, const QRectF& area) {
    // A strip of film with a play sign.
    const QRectF strip(area.center().x() - 30, area.center().y() - 22, 60, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x3a, 0x4a));
    p.drawRoundedRect(strip, 4, 4);
    p.setBrush(QColor(0xe6, 0xee, 0xf6));
    for (int hole = 0; hole < 6; ++hole) {
        // The holes are 9.4 pixels apart from 4 pixels in, so the sixth starts at 51 and ends at
        // 56, inside the 60-pixel strip.
        const qreal x = strip.left() + 4 + hole * 9.4;
        p.drawRect(QRectF(x, strip.top() + 3, 5, 4));
        p.drawRect(QRectF(x, strip.bottom() - 7, 5, 4));
    }
    QPainterPath play;
    play.moveTo(strip.center() + QPointF(-7, -9));
    play.lineTo(strip.center() + QPointF(10, 0));
    play.lineTo(strip.center() + QPointF(-7, 9));
    play.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(play);
}

}  // namespace

// Every kind gets the rounded background; kPending gets nothing more.
QPixmap PlaceholderPicture(Placeholder kind, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset, with one pixel taken off the size, keeps the one-pixel border inside
    // the pixmap.
    const QRectF area(0.5, 0.5, size.width() - 1, size.height() - 1);
    p.setPen(QPen(QColor(0xc9, 0xdc, 0xee), 1));
    p.setBrush(QColor(0xe9, 0xf1, 0xf9));
    p.drawRoundedRect(area, 4, 4);
    switch (kind) {
        case Placeholder::kPending:
            break;
        case Placeholder::kUnreadable:
            DrawUnreadable(p, area);
            break;
        case Placeholder::kVideo:
            DrawVideo(p, area);
            break;
    }
    return pixmap;
}

// Drawn on a 16-unit grid scaled to size: a dot of radius 1.3 at (8, 4.6) over a bar 2.4 wide from
// y 6.8 to 13.2. Example: size 24 gives unit 1.5 and the dot at (12, 6.9).
QPixmap Information(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    p.setBrush(Qt::white);
    const qreal unit = size / 16.0;
    p.drawEllipse(QPointF(8 * unit, 4.6 * unit), 1.3 * unit, 1.3 * unit);
    p.drawRoundedRect(QRectF(6.8 * unit, 6.8 * unit, 2.4 * unit, 6.4 * unit), unit, unit);
    return pixmap;
}

QPixmap Logo(QSize size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    // A sky gradient laid as a mosaic of small tiles, darker on the left
    // where the name stands, fading to light on the right.
    const int tile = std::max(4, size.height() / 8);
    for (int y = 0; y < size.height(); y += tile) {
        for (int x = 0; x < size.width(); x += tile) {
            // across and down run from 0 to just under 1 over the picture; across lightens the
            // tiles, down shifts the hue.
            const double across = static_cast<double>(x) / std::max(1, size.width());
            const double down = static_cast<double>(y) / std::max(1, size.height());
            // A repeatable per-tile jitter from -11 to 11, from the tile's column and row.
            // Example: column 2, row 1 gives (74 + 53) % 23 = 12, so the shade is 1 and the
            // lightness rises by 0.005.
            const int shade = static_cast<int>((x / tile * 37 + y / tile * 53) % 23) - 11;
            const QColor colour =
                QColor::fromHslF(0.57 - 0.05 * down, 0.55,
                                 std::clamp(0.35 + 0.5 * across + shade / 200.0, 0.0, 1.0));
            // Each tile is one pixel smaller than its pitch, which leaves a one-pixel gap to the
            // next tile.
            p.fillRect(QRect(x, y, tile - 1, tile - 1), colour);
        }
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(kAccent);
    // Example: height 100 gives a 50-pixel square at (25, 25), with a two-pixel white cross
    // through its centre at 49 to 51.
    const int mark = size.height() / 2;
    p.drawRoundedRect(QRectF(size.height() / 4.0, size.height() / 4.0, mark, mark), 4, 4);
    p.fillRect(QRectF(size.height() / 4.0 + mark / 2.0 - 1, size.height() / 4.0, 2, mark),
               Qt::white);
    p.fillRect(QRectF(size.height() / 4.0, size.height() / 4.0 + mark / 2.0 - 1, mark, 2),
               Qt::white);
    return pixmap;
}

}  // namespace tesselux::icons
