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

class InterfaceTexts;

// "Not available yet: coming with <feature>", in the console's language.
QString PendingTooltip(const char* feature, const InterfaceTexts& texts);

// Disables every control of the table found under `window`, with the
// tooltip that says what it waits for. The core cannot enable them again
// (see IsPending), so a mosaic being initiated does not wake up "Start
// Dynamics" before the live cycle exists.
void DisablePendingControls(QWidget& window);
// Says it again after the console's language changed.
void ApplyPendingTooltips(QWidget& window, const InterfaceTexts& texts);

bool IsPending(const QObject& control);

}  // namespace tesselux
