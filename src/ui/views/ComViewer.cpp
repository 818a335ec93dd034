/*
 * The interlude view is a child that covers the mosaic view: it starts hidden, shows and raises
 * itself on its first frame, and follows the parent's resizes through an event filter. ShowFrame
 * keeps the OpenCV frame and a QImage over its pixels, paintEvent draws that image fitted and
 * centred, and Hide drops both. FrameSize asks for frames in the parent's device pixels.
 */
#include "ui/views/ComViewer.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>

#include "ui/views/MosaicView.h"

namespace tesselux {

ComViewer::ComViewer(QWidget& mosaicView) : QWidget(&mosaicView) {
    setObjectName("ComViewer");
    // paintEvent fills the whole rectangle first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setGeometry(mosaicView.rect());
    // Follows the mosaic view's size wherever it lives.
    mosaicView.installEventFilter(this);
    QWidget::hide();
}

cv::Size ComViewer::FrameSize() const {
    const QWidget* view = parentWidget();
    const double ratio = devicePixelRatioF();
    // Sizes are in device pixels. Example: an 800 by 600 view at ratio 1.5 asks for 1200 by 900;
    // the floor is 64 by 48.
    const int width = std::max(64, static_cast<int>(view->width() * ratio));
    const int height = std::max(48, static_cast<int>(view->height() * ratio));
    return {width, height};
}

void ComViewer::ShowFrame(const cv::Mat& frame) {
    // An empty frame leaves the current picture and visibility unchanged.
    if (frame.empty()) {
        return;
    }
    frame_ = frame;
    image_ = ImageView(frame_);
    if (isHidden()) {
        setGeometry(parentWidget()->rect());
        show();
        // Raised so it lies above the mosaic view's other children.
        raise();
    }
    update();
}

void ComViewer::Hide() {
    QWidget::hide();
    // The image is cleared before the frame is released, so it no longer refers to pixels that may
    // be freed.
    image_ = QImage();
    frame_.release();
}

bool ComViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void ComViewer::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The viewer's background colour, given to this view with the others.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (image_.isNull()) {
        return;
    }
    // Transition frames come at the view's size; clips are fitted here.
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(
        QPointF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
}

}  // namespace tesselux
