/*
 * Writes the texts that only the widgets carry, in the console's current language. These are
 * tooltips for a fixed list of controls, the first two entries of the four transition boxes, and
 * the pending-feature tooltips. Each control is found by object name under the console, and a name
 * that is not found is passed over silently.
 */
#include "ui/widgets/Tooltips.h"

#include <QComboBox>
#include <QWidget>

#include "config/texts/InterfaceTexts.h"
#include "ui/widgets/PendingControls.h"

namespace tesselux {

namespace {

QString Text(const InterfaceTexts& texts, int key) {
    return QString::fromStdString(texts.Text(key));
}

// Controls whose purpose their caption does not make plain (a picture, a
// shape bar, a short word) explain themselves.
void ApplyTooltips(QWidget& console, const InterfaceTexts& texts) {
    struct Tip {
        const char* control;
        int key;
    };
    // Each row pairs a control's object name with a key into the interface texts; the rows are
    // applied independently, in any order.
    static const Tip kTips[] = {
        {"SourceImg", 368},      {"BackCol", 369},        {"ShapeBar", 370},
        {"StartSizeBar", 371},   {"RebuildBox", 372},     {"CBClear", 373},
        {"CBClearBooth", 374},   {"CBWholePhoto", 375},   {"RefreshSpin", 376},
        {"PlayerBtn", 377},      {"InitBtn", 365},        {"FilterImg", 366},
        {"ResetFilterBtn", 367}, {"GuestsCode", 465},     {"GuestsAddressBox", 466},
        {"SWGuestsQr", 409},     {"GuestsQrCorner", 410},
    };
    for (const Tip& tip : kTips) {
        if (auto* widget = console.findChild<QWidget*>(QLatin1String(tip.control))) {
            widget->setToolTip(Text(texts, tip.key));
        }
    }
}

// "None" and "Random transition" head the lists of named effects.
void ApplyTransitionChoices(QWidget& console, const InterfaceTexts& texts) {
    for (const char* box :
         {"PictTransInBox", "PictTransOutBox", "VideoTransInBox", "VideoTransOutBox"}) {
        // A box with fewer than two entries is left alone, so setItemText never targets a missing
        // row.
        if (auto* list = console.findChild<QComboBox*>(QLatin1String(box));
            list != nullptr && list->count() >= 2) {
            list->setItemText(0, Text(texts, 354));
            list->setItemText(1, Text(texts, 355));
        }
    }
}

}  // namespace

// The pending tooltips are applied last, so for a control named in both tables the pending text is
// the one that stays.
void ApplyWidgetTexts(QWidget& console, const InterfaceTexts& texts) {
    ApplyTooltips(console, texts);
    ApplyTransitionChoices(console, texts);
    ApplyPendingTooltips(console, texts);
}

}  // namespace tesselux
