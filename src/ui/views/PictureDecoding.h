#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace tesselux {

// A picture file made small for a thumbnail or a preview. Decoding is safe on
// any thread; only turning the result into a pixmap belongs to the interface
// thread.
struct DecodedPicture {
    enum class Kind { Picture, Video, Unreadable };
    Kind kind = Kind::Unreadable;
    QImage image;  // fitted into the requested box; null unless a picture
};

// Reads `path` and fits it into `box`, aspect kept, turned upright as its
// camera recorded. Video files are recognised by their extension and not
// decoded.
DecodedPicture DecodeFitted(const QString& path, QSize box);

// The picture in the gray intensity the mosaic engine gives a source forced
// to gray, so a preview shows what the mosaic will be made of.
QImage GrayOf(const QImage& image);

}  // namespace tesselux
