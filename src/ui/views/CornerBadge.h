#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace tesselux {

// A small card drawn over a corner of the viewer, above everything else:
// a picture on white (a QR code with its quiet zone) and a line of text
// under it. It belongs to the room, not to the mosaic: recordings, which
// compose the mosaic and its photo layer, never show it.
struct CornerBadge {
    enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

    // One pixel a module; it is drawn enlarged by a whole factor with no
    // smoothing, so every module stays a crisp square a phone can read.
    QImage picture;
    QString caption;  // empty: none
    Corner corner = Corner::BottomRight;
    // The picture's side as a share of the view's height.
    double heightShare = 0.2;

    bool Shown() const { return !picture.isNull(); }
};

// Where the badge lies in a view of `view` pixels; empty when not shown.
QRect CornerBadgeRect(const CornerBadge& badge, QSize view);

// Draws the badge into the view of `view` pixels.
void PaintCornerBadge(QPainter& painter, const CornerBadge& badge, QSize view);

}  // namespace tesselux
