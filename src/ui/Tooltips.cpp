/*
 * Sets fixed tooltip texts on console controls. Each control is found by its object name anywhere
 * under the given widget.
 */
#include "ui/Tooltips.h"

#include <QWidget>

namespace tesselux {

void AddTooltips(QWidget& console) {
    struct Tip {
        const char* control;
        const char* text;
    };
    // The table is static, so it is built once and reused on every call.
    static const Tip kTips[] = {
        {"SourceImg", "The source picture the next mosaic is built from"},
        {"BackCol", "Click to choose the viewer's background colour"},
        {"ShapeBar", "The shape of the tiles, from portrait to landscape"},
        {"StartSizeBar", "How large a photo appears before it flies into its cell"},
        {"RebuildBox", "How many cells at a time a mosaic started from empty is built up by"},
        {"CBClear", "Start the mosaic from the background colour and build it up during the show"},
        {"CBClearBooth",
         "While the mosaic is rebuilt in blocks, a booth photo that has arrived flies into its "
         "best cell before the next block"},
        {"CBWholePhoto",
         "Show a photo whole on the background colour and crop it to the cell's shape only as it "
         "flies in; unticked, it is cropped before it is shown"},
        {"RefreshSpin", "After this many booth photos the library is measured again"},
        {"PlayerBtn", "Stop, play or pause the selected video"},
    };
    for (const Tip& tip : kTips) {
        // A name not found under the console is skipped without a warning, so a renamed control
        // simply loses its tooltip. If several children share a name, findChild returns one of
        // them and only that one gets the tip.
        if (auto* widget = console.findChild<QWidget*>(QLatin1String(tip.control))) {
            // The texts are stored as UTF-8 byte strings and are converted here.
            widget->setToolTip(QString::fromUtf8(tip.text));
        }
    }
}

}  // namespace tesselux
