/*
 * Keeps the table of controls whose feature is not built yet, and acts on it.
 * DisablePendingControls looks up each named control under the window, as an action first and then
 * as a widget, turns it off and marks it with a dynamic property that IsPending reads back.
 * PendingTooltip builds the "coming with" text from the console's texts, and ApplyPendingTooltips
 * puts it on the same controls again after a language change. Callers walk the table only through
 * PendingControlsBegin and PendingControlsEnd, so they never see its type.
 */
#include "ui/widgets/PendingControls.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "config/texts/InterfaceTexts.h"

namespace tesselux {

namespace {

// The dynamic property that marks a control as pending; IsPending reads the same name, so the two
// must agree.
constexpr char kPending[] = "pendingFeature";
// "Not available yet: coming with %s"
constexpr int kPendingKey = 378;

// Empty now that every feature has landed; kept for the next one.
constexpr std::array<PendingControl, 0> kPendingControls{};

}  // namespace

const PendingControl* PendingControlsBegin() { return kPendingControls.data(); }
const PendingControl* PendingControlsEnd() {
    return kPendingControls.data() + kPendingControls.size();
}

QString PendingTooltip(const char* feature, const InterfaceTexts& texts) {
    // The features the table names, by their texts.
    static const std::pair<std::string_view, int> kFeatureKeys[] = {
        {"recording", 379}, {"the cinema animation", 380}, {"the camera", 381}};
    std::string name = feature;
    // A feature the key table does not list is shown by its raw name, untranslated; a listed one
    // is replaced by its text in the console's language.
    for (const auto& [known, key] : kFeatureKeys) {
        if (known == feature) {
            name = texts.Text(key);
        }
    }
    const std::string pattern = texts.Text(kPendingKey);
    // Only the first %s is replaced. For example, the pattern "Coming with %s." and the name "the
    // camera" give "Coming with " + "the camera" + "." A pattern without %s gets the name appended
    // after a space.
    const std::size_t at = pattern.find("%s");
    return QString::fromStdString(at == std::string::npos
                                      ? pattern + " " + name
                                      : pattern.substr(0, at) + name + pattern.substr(at + 2));
}

void ApplyPendingTooltips(QWidget& window, const InterfaceTexts& texts) {
    for (const PendingControl* row = PendingControlsBegin(); row != PendingControlsEnd(); ++row) {
        const QString name = QLatin1String(row->control);
        const QString tip = PendingTooltip(row->feature, texts);
        // A name is looked up as an action before it is looked up as a widget, and the first match
        // under the window takes the tooltip.
        if (auto* action = window.findChild<QAction*>(name)) {
            action->setToolTip(tip);
        } else if (auto* widget = window.findChild<QWidget*>(name)) {
            widget->setToolTip(tip);
        }
    }
}

void DisablePendingControls(QWidget& window) {
    for (const PendingControl* row = PendingControlsBegin(); row != PendingControlsEnd(); ++row) {
        const QString name = QLatin1String(row->control);
        if (auto* action = window.findChild<QAction*>(name)) {
            action->setEnabled(false);
            // IsPending checks this mark, so code that enables controls can tell these apart and
            // leave them off.
            action->setProperty(kPending, true);
            // Menus show an item's tooltip only when asked to.
            for (QObject* parent = action->parent(); parent != nullptr; parent = parent->parent()) {
                if (auto* menu = qobject_cast<QMenu*>(parent)) {
                    menu->setToolTipsVisible(true);
                    break;
                }
            }
        } else if (auto* widget = window.findChild<QWidget*>(name)) {
            widget->setEnabled(false);
            widget->setProperty(kPending, true);
        } else {
            // A row that names no control under the window is reported and skipped; the remaining
            // rows are still handled.
            qWarning("pending control %s not found", row->control);
        }
    }
}

// A control that was never marked has an invalid property, which converts to false.
bool IsPending(const QObject& control) { return control.property(kPending).toBool(); }

}  // namespace tesselux
