/*
 * Shows a mosaic scaled to fit the widget, with an optional photo layer, a highlighted cell
 * outline, a corner badge and a hint line. The full-size mosaic stays in `mosaic_`, and a 32-bit
 * display-sized copy lives in `displayPixels_`, viewed without copying by `display_`. `target_`
 * and `scale_` map mosaic pixels onto the widget. A new mosaic or a resize rebuilds the copy,
 * while `MosaicChanged` rescales only the changed patch. `PrepareAhead` lets the copy be built
 * elsewhere and handed back through `ShowPreparedMosaic`. `Snapshot` composes the mosaic and layer
 * at the mosaic's own size.
 */
#include "ui/views/MosaicView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QPaintEvent>
#include <QPainter>

#include <opencv2/imgproc.hpp>

namespace tesselux {

// Wraps the bitmap's rows without copying, so the QImage is only valid while the bitmap's pixels
// live. A 4-channel bitmap is read as ARGB32 and any other type as 3-byte BGR.
QImage ImageView(const cv::Mat& bitmap) {
    if (bitmap.empty()) {
        return {};
    }
    const auto format = bitmap.type() == CV_8UC4 ? QImage::Format_ARGB32 : QImage::Format_BGR888;
    return QImage(bitmap.data, bitmap.cols, bitmap.rows, static_cast<qsizetype>(bitmap.step),
                  format);
}

MosaicView::MosaicView(QWidget* parent) : QWidget(parent) {
    setObjectName("MosaViewer");
    // Every pixel is painted here; skipping the system background avoids a
    // flash of the parent's colour on each repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MosaicView::ShowMosaic(const cv::Mat& mosaic) {
    mosaic_ = mosaic;
    // Every pixel change bumps the revision, so copies of the mosaic can tell it changed.
    ++mosaicRevision_;
    Rescale();
    update();
}

void MosaicView::MosaicChanged(const cv::Rect& area) {
    if (mosaic_.empty()) {
        return;
    }
    // Clipped to the mosaic: an area (-10, 0, 20, 20) on a 100×100 mosaic becomes (0, 0, 10, 20),
    // and an area wholly outside changes nothing.
    const cv::Rect clipped = area & cv::Rect(0, 0, mosaic_.cols, mosaic_.rows);
    if (clipped.empty()) {
        return;
    }
    ++mosaicRevision_;
    RescaleArea(clipped);
    // Grown by a pixel, since fractional view edges round into the neighbouring pixels.
    update(ToView(clipped).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void MosaicView::SetCornerBadge(const CornerBadge& badge) {
    // The old and new card places are both repainted, so a moved or hidden card leaves nothing
    // behind.
    const QRect before = CornerBadgeRect(badge_, size());
    badge_ = badge;
    update(before.united(CornerBadgeRect(badge_, size())));
}

void MosaicView::SetBackground(std::uint32_t colour) {
    // The low byte is red, then green, then blue: 0xFF8040 gives red 0x40, green 0x80, blue 0xFF.
    background_ = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    update();
}

void MosaicView::SetPhotoLayer(const PhotoLayer& layer) {
    // Taken before the swap, from the old layer and its old image, so the area it vacates is
    // repainted too.
    const QRect before = LayerBounds();
    // The previous layer is kept only to compare its bitmap in PrepareLayerImage.
    const PhotoLayer previous = std::exchange(layer_, layer);
    PrepareLayerImage(previous);
    update(before.united(LayerBounds()));
}

void MosaicView::PrepareLayerImage(const PhotoLayer& previous) {
    const cv::Mat& now = layer_.bitmap;
    const cv::Mat& was = previous.bitmap;
    // The revision counts too, because the same buffer can be refilled with a new picture while
    // its pointer, size, type and stride stay the same.
    const bool same = now.data == was.data && now.size() == was.size() &&
                      now.type() == was.type() && now.step == was.step &&
                      layer_.revision == previous.revision && !layerImage_.isNull();
    if (same) {
        return;
    }
    // Premultiplied (or opaque) 32-bit pixels are what the raster painter
    // blends without converting first.
    if (now.empty()) {
        // A null image makes LayerBounds, paintEvent and Snapshot skip the layer.
        layerImage_ = QImage();
    } else if (now.channels() == 4 && layer_.opaque) {
        // Shares the layer's pixels, which `layer_` keeps alive.
        layerImage_ = QImage(now.data, now.cols, now.rows, static_cast<qsizetype>(now.step),
                             QImage::Format_RGB32);
    } else if (now.channels() == 4) {
        // A translucent 4-channel bitmap gets a converted copy that owns its pixels.
        layerImage_ = ImageView(now).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        // OpenCV widens 24-bit rows several times faster than QImage does;
        // photos of one camera share a size, so the buffer is reused.
        if (layerImage_.size() != QSize(now.cols, now.rows) ||
            layerImage_.format() != QImage::Format_RGB32) {
            layerImage_ = QImage(now.cols, now.rows, QImage::Format_RGB32);
        }
        // `wide` wraps the QImage's own rows, and since it already has the size and type cvtColor
        // asks for, the conversion writes straight into them.
        cv::Mat wide(now.rows, now.cols, CV_8UC4, layerImage_.bits(),
                     static_cast<std::size_t>(layerImage_.bytesPerLine()));
        cv::cvtColor(now, wide, cv::COLOR_BGR2BGRA);
    }
}

// Example: with `target_` at (10, 20) and a scale of 0.5, the area (100, 40, 8, 8) maps to (60,
// 40, 4, 4).
QRectF MosaicView::ToView(const cv::Rect2d& area) const {
    return QRectF(target_.x() + area.x * scale_, target_.y() + area.y * scale_, area.width * scale_,
                  area.height * scale_);
}

QRectF MosaicView::LayerSource() const {
    const cv::Rect2d& source = layer_.source;
    // A source without a positive width and height means the whole picture.
    if (source.width <= 0 || source.height <= 0) {
        return QRectF(layerImage_.rect());
    }
    return QRectF(source.x, source.y, source.width, source.height);
}

QRect MosaicView::LayerBounds() const {
    // Empty whenever paintEvent would not draw the layer. The 2-pixel margin covers smooth-scaled
    // edges that round outward.
    if (!layer_.visible || layerImage_.isNull() || scale_ <= 0) {
        return {};
    }
    return ToView(layer_.rect).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void MosaicView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The fit depends on the widget's size, so each resize rebuilds the display copy.
    Rescale();
}

ViewFit FitInView(cv::Size mosaic, QSize widget) {
    const MosaicFit fit =
        FitMosaic(mosaic, cv::Size(widget.width(), widget.height()), MosaicView::kFill);
    // A mosaic that cannot fit gives a default fit: an empty size with scale 0.
    if (fit.size.empty()) {
        return {};
    }
    return {QSize(fit.size.width, fit.size.height), fit.scale};
}

cv::Mat ScaleForView(const cv::Mat& mosaic, const ViewFit& fit) {
    if (mosaic.empty() || fit.size.isEmpty()) {
        return {};
    }
    cv::Mat scaled;
    // Area averaging when shrinking avoids aliasing; bilinear when enlarging.
    cv::resize(mosaic, scaled, cv::Size(fit.size.width(), fit.size.height()), 0, 0,
               fit.scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    // 32-bit pixels are what the screen takes fastest.
    if (scaled.channels() == 4) {
        return scaled;
    }
    cv::Mat wide;
    cv::cvtColor(scaled, wide, cv::COLOR_BGR2BGRA);
    return wide;
}

MosaicDisplay::MosaicPreparer MosaicView::PrepareAhead() const {
    // The widget size is captured by value, so the returned function never touches the widget and
    // can run after the widget changes.
    return [widget = size()](const cv::Mat& mosaic) {
        return ScaleForView(mosaic, FitInView(mosaic.size(), widget));
    };
}

void MosaicView::ShowPreparedMosaic(const cv::Mat& mosaic, const cv::Mat& prepared) {
    mosaic_ = mosaic;
    ++mosaicRevision_;
    const ViewFit fit = FitInView(mosaic_.size(), size());
    // The prepared copy is used only if it is 32-bit and matches the fit for the current size.
    // After a resize since preparing, it falls back to a full rescale.
    if (prepared.type() == CV_8UC4 && !fit.size.isEmpty() &&
        prepared.size() == cv::Size(fit.size.width(), fit.size.height())) {
        UseDisplayCopy(prepared);
    } else {
        Rescale();
    }
    update();
}

void MosaicView::Rescale() {
    const ViewFit fit = FitInView(mosaic_.size(), size());
    // Without a fit the copy is dropped and `scale_` is 0, which turns off layer, highlight and
    // patch drawing.
    if (fit.size.isEmpty()) {
        displayPixels_.release();
        display_ = QImage();
        target_ = QRectF();
        scale_ = 0;
        return;
    }
    UseDisplayCopy(ScaleForView(mosaic_, fit));
}

void MosaicView::UseDisplayCopy(const cv::Mat& scaled) {
    const QSize size(scaled.cols, scaled.rows);
    // Centred: a 760×380 copy in an 800×600 widget lies at (20, 110).
    target_ = QRectF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0, size.width(),
                     size.height());
    scale_ = static_cast<double>(size.width()) / mosaic_.cols;
    displayPixels_ = scaled;
    // Shares the pixels, which displayPixels_ keeps alive.
    display_ = QImage(displayPixels_.data, displayPixels_.cols, displayPixels_.rows,
                      static_cast<qsizetype>(displayPixels_.step), QImage::Format_RGB32);
}

void MosaicView::RescaleArea(const cv::Rect& area) {
    // With no display copy yet there is nothing to patch, so the whole mosaic is scaled.
    if (display_.isNull()) {
        Rescale();
        return;
    }
    // A margin of source pixels keeps the edges of the patch as smooth as a
    // full rescale would make them.
    const int margin = std::max(2, static_cast<int>(std::ceil(1.0 / scale_)) + 1);
    const cv::Rect source = cv::Rect(area.x - margin, area.y - margin, area.width + 2 * margin,
                                     area.height + 2 * margin) &
                            cv::Rect(0, 0, mosaic_.cols, mosaic_.rows);
    // The source rectangle is mapped to display pixels, rounded outward and clipped to the copy's
    // size. A patch that comes out empty is skipped.
    const int left = static_cast<int>(std::floor(source.x * scale_));
    const int top = static_cast<int>(std::floor(source.y * scale_));
    const int right =
        std::min(display_.width(), static_cast<int>(std::ceil(source.br().x * scale_)));
    const int bottom =
        std::min(display_.height(), static_cast<int>(std::ceil(source.br().y * scale_)));
    if (right <= left || bottom <= top) {
        return;
    }
    cv::Mat patch;
    cv::resize(mosaic_(source), patch, cv::Size(right - left, bottom - top), 0, 0,
               scale_ < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    QPainter painter(&display_);
    // Source mode replaces the copy's pixels instead of blending the patch over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(left, top), ImageView(patch));
}

void MosaicView::SetHint(const QString& hint) {
    hint_ = hint;
    update();
}

void MosaicView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Only the damaged region is painted, so a small update stays cheap.
    painter.setClipRegion(event->region());
    // A frame made at the view's size that covers the whole mosaic (the
    // cinema's) hides it: the mosaic is not drawn underneath.
    const bool covered = layer_.visible && layer_.opaque && layer_.alpha >= 1.0 &&
                         layer_.source.empty() && !layerImage_.isNull() && scale_ > 0 &&
                         layerImage_.size() == target_.size().toSize() && layer_.rect.x <= 0 &&
                         layer_.rect.y <= 0 && layer_.rect.br().x >= mosaic_.cols &&
                         layer_.rect.br().y >= mosaic_.rows;
    if (covered) {
        // When the layer hides the mosaic, only the margins around `target_` are filled, so the
        // frame is not painted twice.
        for (const QRect& margin : QRegion(rect()).subtracted(QRegion(target_.toAlignedRect()))) {
            painter.fillRect(margin, background_);
        }
    } else {
        painter.fillRect(rect(), background_);
    }
    // The hint shows only while there is no mosaic, so a hidden mosaic never brings it back.
    if (!display_.isNull() && !covered) {
        painter.drawImage(target_.topLeft(), display_);
    } else if (mosaic_.empty() && !hint_.isEmpty()) {
        // Light or dark lettering, whichever stands out on the background.
        painter.setPen(background_.lightness() < 128 ? QColor(0xd0, 0xdc, 0xe8)
                                                     : QColor(0x30, 0x40, 0x50));
        QFont font = painter.font();
        // A font sized in points reports no pixel size, so it is enlarged by its point size
        // instead.
        if (font.pixelSize() > 0) {
            font.setPixelSize(font.pixelSize() * 4 / 3);
        } else {
            font.setPointSizeF(font.pointSizeF() * 1.3);
        }
        painter.setFont(font);
        painter.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                         hint_);
    }
    if (layer_.visible && !layerImage_.isNull() && scale_ > 0 && layer_.alpha > 0) {
        const QRectF where = ToView(layer_.rect);
        const QSize whole(static_cast<int>(std::lround(where.width())),
                          static_cast<int>(std::lround(where.height())));
        // The exact-size case is a plain pixel copy at a whole-pixel position. Every other layer
        // is smooth-scaled from LayerSource with its opacity.
        if (layer_.opaque && layer_.alpha >= 1.0 && layer_.source.empty() &&
            layerImage_.size() == whole) {
            // A picture made at the size it is shown (the cinema's frames):
            // a plain copy, no scaling.
            painter.drawImage(where.topLeft().toPoint(), layerImage_);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The opacity stays set on the painter, which is why the highlight resets it to 1.0.
            painter.setOpacity(std::clamp(layer_.alpha, 0.0, 1.0));
            painter.drawImage(where, layerImage_, LayerSource());
        }
    }
    if (!highlight_.empty() && scale_ > 0) {
        // A dark ring under a bright one: the outline shows on any mosaic.
        const QRectF cell = ToView(cv::Rect2d(highlight_));
        painter.setOpacity(1.0);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0), kHighlightPen));
        painter.drawRect(cell.adjusted(-kHighlightPen / 2.0, -kHighlightPen / 2.0,
                                       kHighlightPen / 2.0, kHighlightPen / 2.0));
        painter.setPen(QPen(QColor(255, 214, 0), kHighlightPen / 2.0));
        painter.drawRect(cell.adjusted(-kHighlightPen / 2.0, -kHighlightPen / 2.0,
                                       kHighlightPen / 2.0, kHighlightPen / 2.0));
    }
    PaintCornerBadge(painter, badge_, size());
}

void MosaicView::SetHighlight(const cv::Rect& area) {
    // Grown by a full pen width, which reaches the outer edge of the dark ring.
    const auto outline = [this](const cv::Rect& cell) {
        return ToView(cv::Rect2d(cell))
            .toAlignedRect()
            .adjusted(-kHighlightPen, -kHighlightPen, kHighlightPen, kHighlightPen);
    };
    // Both the old and the new outlines are repainted, so moving the highlight erases the old
    // ring.
    if (!highlight_.empty()) {
        update(outline(highlight_));
    }
    highlight_ = area;
    if (!highlight_.empty()) {
        update(outline(highlight_));
    }
}

cv::Mat MosaicView::Snapshot() const {
    if (mosaic_.empty()) {
        return {};
    }
    // A 3-channel mosaic is cloned, so painting the layer never writes into `mosaic_`. Any other
    // type is taken as 4-channel and converted to BGR.
    cv::Mat shown = mosaic_.type() == CV_8UC3 ? mosaic_.clone() : cv::Mat();
    if (shown.empty()) {
        cv::cvtColor(mosaic_, shown, cv::COLOR_BGRA2BGR);
    }
    if (layer_.visible && !layerImage_.isNull() && layer_.alpha > 0) {
        // Painted at mosaic scale: the layer's rectangle is used in mosaic pixels as it stands,
        // without `target_` or `scale_`.
        QImage canvas = ImageView(shown).convertToFormat(QImage::Format_RGB32);
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(std::clamp(layer_.alpha, 0.0, 1.0));
            painter.drawImage(
                QRectF(layer_.rect.x, layer_.rect.y, layer_.rect.width, layer_.rect.height),
                layerImage_, LayerSource());
        }
        const QImage painted = canvas.convertToFormat(QImage::Format_BGR888);
        // Copied row by row, because the QImage's and the Mat's row strides can differ.
        for (int row = 0; row < shown.rows; ++row) {
            std::copy_n(painted.constScanLine(row), shown.cols * 3, shown.ptr<std::uint8_t>(row));
        }
    }
    return shown;
}

cv::Mat MosaicView::ShownPicture() const {
    // Without a photo over it the view shows the mosaic itself: shared, not
    // copied, so taking it costs the interface thread nothing.
    if (layer_.visible && !layerImage_.isNull() && layer_.alpha > 0) {
        return Snapshot();
    }
    return mosaic_;
}

cv::Size MosaicView::ShownSize() const {
    // Rounded view size of the mosaic; empty while no mosaic fits the widget.
    if (target_.isEmpty()) {
        return {};
    }
    return {static_cast<int>(std::lround(target_.width())),
            static_cast<int>(std::lround(target_.height()))};
}

}  // namespace tesselux
