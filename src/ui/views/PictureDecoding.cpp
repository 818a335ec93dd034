#include "ui/views/PictureDecoding.h"

#include <algorithm>

#include <QFileInfo>
#include <QImageReader>
#include <opencv2/core.hpp>

#include "engine/render/PictureOps.h"

namespace tesselux {

namespace {

bool IsVideo(const QString& path) {
    static const QStringList kVideo = {"avi", "mpg", "mpeg", "wmv", "mov", "mp4"};
    return kVideo.contains(QFileInfo(path).suffix().toLower());
}

}  // namespace

DecodedPicture DecodeFitted(const QString& path, QSize box) {
    DecodedPicture decoded;
    if (IsVideo(path)) {
        decoded.kind = DecodedPicture::Kind::Video;
        return decoded;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > 2 * box.width() || full.height() > 2 * box.height())) {
        // Decoding at twice the box and smoothing down is much faster than a
        // full decode (JPEG scales while decoding) and looks as good. The
        // box is taken both ways round: a turned photo swaps its sides.
        const int side = 2 * std::max(box.width(), box.height());
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return decoded;
    }
    decoded.kind = DecodedPicture::Kind::Picture;
    decoded.image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return decoded;
}

QImage GrayOf(const QImage& image) {
    QImage gray = image.convertToFormat(QImage::Format_BGR888);
    cv::Mat pixels(gray.height(), gray.width(), CV_8UC3, gray.bits(),
                   static_cast<std::size_t>(gray.bytesPerLine()));
    ToGray(pixels);
    return gray;
}

}  // namespace tesselux
