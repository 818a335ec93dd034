/*
 * Lets the operator pick the mosaic background colour, stores it in "BackCol", logs it and
 * repaints the display background; a cancelled dialog changes nothing.
 */
#include "dynamics/BackgroundColour.h"

#include "config/ValueText.h"
#include "dynamics/Console.h"
#include "dynamics/MosaicDisplay.h"

namespace tesselux {

void SetBackColor(Console& console, MosaicDisplay& display) {
    ControlValues& values = console.values();
    const auto colour = console.ports().dialogs.ChooseColour(values.Colour("BackCol"));
    if (!colour) {
        return;
    }
    // Only the low 24 bits are stored, and the log and display read the stored value back.
    values.SetNumber("BackCol", *colour & 0xFFFFFF);
    console.log().LogEvent(console.texts().Text(152) + ": " + ColourText(values.Colour("BackCol")));
    display.SetBackground(values.Colour("BackCol"));
}

}  // namespace tesselux
