#pragma once

#include <QString>

class QObject;
class QWidget;

namespace tesselux {

// A control whose feature is not built yet, and the feature that will bring it.
struct PendingControl {
    const char* control;
    const char* feature;
};

// The one table of such controls. A feature that lands removes its rows.
const PendingControl* PendingControlsBegin();
const PendingControl* PendingControlsEnd();

// "Not available yet: coming with <feature>".
QString PendingTooltip(const char* feature);

// Disables every control of the table found under `window`, with the
// tooltip that says what it waits for. The core cannot enable them again
// (see IsPending), so a mosaic being initiated does not wake up "Start
// Dynamics" before the live cycle exists.
void DisablePendingControls(QWidget& window);

bool IsPending(const QObject& control);

}  // namespace tesselux
