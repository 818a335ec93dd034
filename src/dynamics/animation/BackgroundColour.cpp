/*
 * Lets the user pick the viewer's background colour, then stores it, logs it and passes it to the
 * mosaic view; a cancelled dialog changes nothing.
 */
#include "dynamics/animation/BackgroundColour.h"

#include "config/texts/ValueText.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicDisplay.h"

namespace tesselux {

void SetBackColor(Console& console, MosaicDisplay& display) {
    ControlValues& values = console.values();
    const auto colour = console.ports().dialogs.ChooseColour(values.Colour("BackCol"));
    if (!colour) {
        return;
    }
    // Only the low 24 bits are stored.
    values.SetNumber("BackCol", *colour & 0xFFFFFF);
    console.log().LogEvent(console.texts().Text(152) + ": " + ColourText(values.Colour("BackCol")));
    display.SetBackground(values.Colour("BackCol"));
}

}  // namespace tesselux
