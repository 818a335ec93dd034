/*
 * Adapts a QLabel to the CameraDisplay interface: frames are wrapped as images and set as the
 * label's pixmap, an idle state paints a grey image with wrapped hint text, SetAspect fixes the
 * label's height to the source's proportions, and ViewSize reports the label's size.
 * DoubleClickFilter runs a stored action on a double click.
 */
#include "ui/views/CameraView.h"

#include <cmath>

#include <QEvent>
#include <QPainter>

#include "ui/views/MosaicView.h"

namespace tesselux {

void CameraView::ShowFrame(const cv::Mat& picture) {
    // The capture thread made the picture at the view's size already.
    view_.setPixmap(QPixmap::fromImage(ImageView(picture)));
}

void CameraView::ShowIdle(const std::string& hint) {
    QImage idle(view_.size(), QImage::Format_RGB32);
    idle.fill(QColor(72, 72, 72));
    QPainter painter(&idle);
    QFont font = view_.font();
    font.setPointSize(16);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The hint starts 16 pixels above the vertical middle and wraps downward from there.
    const int top = static_cast<int>(std::lround(idle.height() / 2.0 - 16));
    painter.drawText(QRect(0, top, idle.width(), idle.height() - top),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromStdString(hint));
    painter.end();
    view_.setPixmap(QPixmap::fromImage(idle));
}

void CameraView::SetAspect(int width, int height) {
    if (width > 0 && height > 0) {
        // Only the height changes. Example: a 640-pixel-wide label with a 16:9 source becomes 360
        // high; a zero or negative side changes nothing.
        view_.setFixedHeight(static_cast<int>(std::lround(view_.width() * double(height) / width)));
    }
}

cv::Size CameraView::ViewSize() const { return {view_.width(), view_.height()}; }

bool DoubleClickFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The double click is consumed; every other event goes on to the default handling.
        action_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tesselux
