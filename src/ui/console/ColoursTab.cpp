/*
 * Ties the Colours tab's sample view and reset button to a BoothColours object it owns. The
 * corrected sample reaches FilterImg through the sampleShown callback. A double click on that view
 * opens a booth example, and the button resets the filters. A widget that is not found is skipped,
 * and that part stays unconnected.
 */
#include "ui/console/ColoursTab.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "media/BoothColours.h"
#include "ui/console/TForm1.h"
#include "ui/views/MosaicView.h"

namespace tesselux {

ColoursTab::ColoursTab(TForm1& form, Console& core, BackgroundWork& work)
    : colours_(std::make_unique<BoothColours>(core, work)) {
    auto* view = form.findChild<QLabel*>(QStringLiteral("FilterImg"));
    if (view != nullptr) {
        view->installEventFilter(this);
        colours_->sampleShown = [view](const cv::Mat& bitmap) {
            // Fitted to the view, drawn with the screen's own pixels so the
            // sample stays sharp at any scale.
            const qreal ratio = view->devicePixelRatioF();
            // The target box is in device pixels. For example, a 200x150 contents area at a ratio
            // of 2 gives a 400x300 image, which the pixmap's ratio then shows at 200x150 logical
            // size.
            const QSize box = view->contentsRect().size() * ratio;
            QPixmap pixmap = QPixmap::fromImage(
                ImageView(bitmap).scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            pixmap.setDevicePixelRatio(ratio);
            view->setPixmap(pixmap);
        };
    }
    if (auto* reset = form.findChild<QPushButton*>(QStringLiteral("ResetFilterBtn"))) {
        connect(reset, &QPushButton::clicked, this, [this] { colours_->ResetFilters(); });
    }
}

ColoursTab::~ColoursTab() = default;

bool ColoursTab::eventFilter(QObject* watched, QEvent* event) {
    // Only double clicks are handled and consumed. Every other event goes through to the label
    // unchanged.
    if (event->type() == QEvent::MouseButtonDblClick) {
        colours_->OpenBoothExample();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tesselux
