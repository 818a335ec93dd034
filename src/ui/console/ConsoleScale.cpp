/*
 * Keeps the console's pictures sharp on scaled screens. ApplyStoredScale copies a stored factor
 * into QT_SCALE_FACTOR before Qt starts, unless the environment already sets one. ScaleWatcher
 * sits on the console form and calls StyledFormChangeScale when the form is shown or its pixel
 * ratio changes. That call redraws the player picture, every button that carries a "glyph"
 * property and the information icons, at the sizes the double overload returns.
 * SetLargeButtonGlyph stores the glyph on the button, so later redraws keep the new picture.
 */
#include "ui/console/ConsoleScale.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include "config/folders/Folders.h"
#include "dynamics/console/ConsoleLabels.h"
#include "dynamics/console/ScaleSetting.h"
#include "ui/style/Icons.h"

namespace tesselux {

void ApplyStoredScale(const KnownFolders& known) {
    // A factor already set in the environment always wins over the stored one.
    if (!qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) {
        return;
    }
    const auto factor =
        ScaleSetting::StoredFactor(WorkspaceFolders::Compute(known).SettingsFile);
    // Without a stored factor, Qt's default scaling is left untouched.
    if (factor) {
        qputenv("QT_SCALE_FACTOR", QByteArray::number(*factor));
    }
}

void StyledFormChangeScale(QWidget& form, qreal ratio) {
    const IconListSizes sizes = StyledFormChangeScale(static_cast<double>(ratio));
    if (auto* player = form.findChild<QLabel*>(QStringLiteral("PlayerBtn"))) {
        // The lit part is read from a property of the label; when that property is absent, -1 is
        // passed.
        const QVariant lit = player->property("litPart");
        player->setPixmap(icons::PlayerButton(QSize(sizes.playerWidth, sizes.playerHeight), ratio,
                                              lit.isValid() ? lit.toInt() : -1));
    }
    // Only buttons that carry a "glyph" property are redrawn; LargeButton and SetLargeButtonGlyph
    // set it.
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        const QVariant glyph = button->property("glyph");
        if (glyph.isValid()) {
            button->setIcon(
                icons::Large(static_cast<icons::Glyph>(glyph.toInt()), sizes.large, ratio));
        }
    }
    for (QLabel* icon : form.findChildren<QLabel*>(QStringLiteral("InformationIcon"))) {
        QPixmap pixmap = icons::Information(sizes.small);
        pixmap.setDevicePixelRatio(ratio);
        icon->setPixmap(pixmap);
    }
}

void SetLargeButtonGlyph(QAbstractButton& button, int glyph) {
    // The ratio is that of the screen the button is on now, so the new picture matches the other
    // large buttons there.
    const qreal ratio = button.devicePixelRatioF();
    button.setProperty("glyph", glyph);
    button.setIcon(icons::Large(static_cast<icons::Glyph>(glyph),
                                StyledFormChangeScale(static_cast<double>(ratio)).large, ratio));
}

// The watcher is parented to the form, so it is destroyed with the form and form_ never outlives
// it.
ScaleWatcher::ScaleWatcher(QWidget& form) : QObject(&form), form_(form) {
    form.installEventFilter(this);
}

bool ScaleWatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    bool rescale = type == QEvent::Show || type == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    rescale = rescale || type == QEvent::DevicePixelRatioChange;
#endif
    if (watched == &form_ && rescale) {
        const qreal ratio = form_.devicePixelRatioF();
        // applied_ starts at 0, so the first Show always redraws. A move between two screens of
        // ratio 1.0 redraws nothing.
        if (ratio != applied_) {
            applied_ = ratio;
            StyledFormChangeScale(form_, ratio);
        }
    }
    // Events are only observed and always passed on; none is consumed here.
    return QObject::eventFilter(watched, event);
}

}  // namespace tesselux
