#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include "dynamics/MosaicDisplay.h"

namespace tesselux {

// The mosaic view (`MosaViewer`). It keeps a display-sized copy of the
// mosaic, made with smooth scaling once per size change and updated only
// where the mosaic changes, so a frame that moves only the photo layer
// repaints a small area and never rescales the whole mosaic.
class MosaicView final : public QWidget, public MosaicDisplay {
    Q_OBJECT

public:
    // The mosaic fills this share of the fitting size, leaving a thin margin.
    static constexpr double kFill = 0.98;

    explicit MosaicView(QWidget* parent = nullptr);

    void ShowMosaic(const cv::Mat& mosaic) override;
    void MosaicChanged(const cv::Rect& area) override;
    void SetBackground(std::uint32_t colour) override;
    void SetPhotoLayer(const PhotoLayer& layer) override;
    cv::Mat Snapshot() const override;

    // A line shown in the middle of the view until the first mosaic, so a
    // first start does not meet a blank black area.
    void SetHint(const QString& hint);
    const QString& Hint() const { return hint_; }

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
    void PrepareLayerImage(const PhotoLayer& previous);

    cv::Mat mosaic_;
    QImage display_;  // the mosaic at display size
    QRectF target_;
    double scale_ = 0;
    QColor background_{Qt::black};
    PhotoLayer layer_;
    // The layer's bitmap in the painter's own pixel format, converted once
    // per bitmap rather than on every frame of a flight.
    QImage layerImage_;
    QString hint_;
};

// A QImage over the pixels of a 24-bit or 32-bit bitmap, without copying.
QImage ImageView(const cv::Mat& bitmap);

}  // namespace tesselux
