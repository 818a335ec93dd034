#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include "dynamics/console/MosaicDisplay.h"
#include "dynamics/console/ViewFit.h"
#include "ui/views/CornerBadge.h"

namespace tesselux {

// The mosaic view (`MosaViewer`). It keeps a display-sized copy of the
// mosaic, made with smooth scaling once per size change and updated only
// where the mosaic changes, so a frame that moves only the photo layer
// repaints a small area and never rescales the whole mosaic.
class MosaicView final : public QWidget, public MosaicDisplay {
    Q_OBJECT

public:
    // The mosaic fills this share of the fitting size, leaving a thin margin.
    static constexpr double kFill = kViewFill;
    // The width of the outline around a highlighted cell, in view pixels.
    static constexpr int kHighlightPen = 6;

    explicit MosaicView(QWidget* parent = nullptr);

    void ShowMosaic(const cv::Mat& mosaic) override;
    void MosaicChanged(const cv::Rect& area) override;
    void SetBackground(std::uint32_t colour) override;
    void SetPhotoLayer(const PhotoLayer& layer) override;
    void SetHighlight(const cv::Rect& area) override;
    const cv::Rect& Highlight() const { return highlight_; }
    cv::Mat Snapshot() const override;
    // The mosaic at its own size and the photo layer over it, for a
    // recording to compose off the interface thread.
    const cv::Mat& Mosaic() const { return mosaic_; }
    const PhotoLayer& Layer() const { return layer_; }
    // Counts every change of the mosaic's pixels (a new mosaic or a painted
    // area), so a recording copies them only when they changed.
    std::uint64_t MosaicRevision() const { return mosaicRevision_; }
    cv::Mat ShownPicture() const override;
    cv::Size ShownSize() const override;
    MosaicPreparer PrepareAhead() const override;
    void ShowPreparedMosaic(const cv::Mat& mosaic, const cv::Mat& prepared) override;

    // A line shown in the middle of the view until the first mosaic, so a
    // first start does not meet a blank black area.
    void SetHint(const QString& hint);
    const QString& Hint() const { return hint_; }

    // A card over a corner of the view (the guests' QR code), drawn above
    // the mosaic and its photos; one without a picture hides it.
    void SetCornerBadge(const CornerBadge& badge);
    const CornerBadge& Badge() const { return badge_; }

    // Where the mosaic lies in the widget; empty without a mosaic.
    QRectF MosaicRect() const { return target_; }
    // Mosaic pixels to widget coordinates.
    QRectF ToView(const cv::Rect2d& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rescale();
    void RescaleArea(const cv::Rect& area);
    QRect LayerBounds() const;
    // The part of the layer's picture drawn: its source rectangle, or all of it.
    QRectF LayerSource() const;
    void PrepareLayerImage(const PhotoLayer& previous);

    // Takes a display-sized copy made for this mosaic and widget size.
    void UseDisplayCopy(const cv::Mat& scaled);

    cv::Mat mosaic_;
    std::uint64_t mosaicRevision_ = 0;
    cv::Mat displayPixels_;  // the 32-bit pixels display_ shows
    QImage display_;         // the mosaic at display size
    QRectF target_;
    double scale_ = 0;
    QColor background_{Qt::black};
    PhotoLayer layer_;
    // The layer's bitmap in the painter's own pixel format, converted once
    // per bitmap rather than on every frame of a flight.
    QImage layerImage_;
    QString hint_;
    cv::Rect highlight_;  // the outlined cell (mosaic pixels); empty: none
    CornerBadge badge_;
};

// Where a mosaic of `mosaic` pixels lies in a widget of `widget` pixels:
// its whole-pixel size there and the scale that maps onto it exactly.
struct ViewFit {
    QSize size;
    double scale = 0;
};
ViewFit FitInView(cv::Size mosaic, QSize widget);
// The display-sized copy of a mosaic for that fit, 32-bit; safe on any thread.
cv::Mat ScaleForView(const cv::Mat& mosaic, const ViewFit& fit);

// A QImage over the pixels of a 24-bit or 32-bit bitmap, without copying.
QImage ImageView(const cv::Mat& bitmap);

}  // namespace tesselux
