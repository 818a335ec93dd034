/*
 * Keeps one table of controls whose feature does not exist yet and applies it to the console
 * window: each control found by object name is disabled, given a tooltip naming the feature it
 * waits for, and marked with a dynamic property. IsPending reads that mark back. The table is
 * reached only through the begin and end pointers, so rows can be added or removed with no other
 * change.
 */
#include "ui/PendingControls.h"

#include <iterator>

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tesselux {

namespace {

// The dynamic property key. DisablePendingControls writes it and IsPending reads it, so both must
// use this same name.
constexpr char kPending[] = "pendingFeature";

// Each row pairs an object name with the feature text for the tooltip; for example, CamGroup gets
// "Not available yet: coming with the camera".
constexpr PendingControl kPendingControls[] = {
    {"CamGroup", "the camera"},
};

}  // namespace

const PendingControl* PendingControlsBegin() { return std::begin(kPendingControls); }
const PendingControl* PendingControlsEnd() { return std::end(kPendingControls); }

QString PendingTooltip(const char* feature) {
    return QStringLiteral("Not available yet: coming with %1").arg(QLatin1String(feature));
}

void DisablePendingControls(QWidget& window) {
    for (const PendingControl* row = PendingControlsBegin(); row != PendingControlsEnd(); ++row) {
        const QString name = QLatin1String(row->control);
        const QString tip = PendingTooltip(row->feature);
        // Actions are looked up first. If an action and a widget share a name, only the action is
        // disabled. A name that matches neither is only warned about.
        if (auto* action = window.findChild<QAction*>(name)) {
            action->setEnabled(false);
            action->setToolTip(tip);
            action->setProperty(kPending, true);
            // Menus show an item's tooltip only when asked to.
            for (QObject* parent = action->parent(); parent != nullptr; parent = parent->parent()) {
                // The search stops at the nearest menu ancestor. An action with no menu above it
                // changes no menu.
                if (auto* menu = qobject_cast<QMenu*>(parent)) {
                    menu->setToolTipsVisible(true);
                    break;
                }
            }
        } else if (auto* widget = window.findChild<QWidget*>(name)) {
            widget->setEnabled(false);
            widget->setToolTip(tip);
            widget->setProperty(kPending, true);
        } else {
            qWarning("pending control %s not found", row->control);
        }
    }
}

// A control that was never marked has no such property, and the invalid QVariant converts to
// false.
bool IsPending(const QObject& control) { return control.property(kPending).toBool(); }

}  // namespace tesselux
