#pragma once

#include <QImage>
#include <QWidget>

#include <opencv2/core.hpp>

#include "media/commercials/InterludeDisplay.h"

namespace tesselux {

// The interlude view (`ComViewer`): a child of the mosaic view covering it
// completely, so it goes wherever the mosaic view goes (into the detached
// viewer window too). Hidden while no interlude runs; shows finished frames
// fitted to its size on the viewer's background colour.
class ComViewer final : public QWidget, public InterludeDisplay {
    Q_OBJECT
public:
    explicit ComViewer(QWidget& mosaicView);

    cv::Size FrameSize() const override;
    void ShowFrame(const cv::Mat& frame) override;
    void Hide() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    cv::Mat frame_;  // keeps the pixels image_ shows
    QImage image_;
};

}  // namespace tesselux
