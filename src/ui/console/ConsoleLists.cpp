/*
 * Supplies the fixed entries of the console's choice lists as QStringLists. Most are literal, a
 * few are built by loops, and Scenario selects one of them by number.
 */
#include "ui/console/ConsoleLists.h"

#include "media/transitions/Transition.h"

namespace tesselux::lists {

// The two fixed entries come first, so the effect at index k of EffectNames lands at position k+2.
// The explicit size is passed because a string_view need not end in a null character.
QStringList Transitions() {
    // The effects' names come from the transitions themselves, in their order.
    QStringList entries{"None", "Random transition"};
    for (const std::string_view effect : transitions::EffectNames()) {
        entries << QString::fromLatin1(effect.data(), static_cast<qsizetype>(effect.size()));
    }
    return entries;
}

QStringList ColourEngines() {
    // Every engine by its number, as the texts name them once applied.
    return {"Random tiles",
            "Optimized distribution",
            "Force to use all pictures",
            "Full randomization",
            "Black and white optimized",
            "Best match only",
            "Best fit"};
}

// Six entries, from "1 x 1" to "6 x 6"; the single argument fills both placeholders.
QStringList Manyfold() {
    QStringList entries;
    for (int side = 1; side <= 6; ++side) {
        entries << QStringLiteral("%1 x %1").arg(side);
    }
    return entries;
}

QStringList Transparency() {
    return {"Do not cut out transparent parts", "Apply transparency at start",
            "Apply transparency at end"};
}

QStringList PhotoFrames() {
    return {"No frame",     "Fragile",    "Normal",
            "Robust",       "Simple",     "Simple white",
            "Normal white", "Firm white", "Use a custom frame"};
}

QStringList FlyingPaths() { return {"Linear", "Wobble", "Spiral", "Random"}; }

// The list holds 3 + 6 × 10 + 1 = 64 entries. The path is the outer loop, so position 3 is "Random
// linear - Linear", position 13 is "Random linear - Spiral", and "Vibrate" is last at position 63.
QStringList CinemaPaths() {
    static const char* const kEffects[] = {
        "Random linear",   "Exploding from centre", "Blowing up",   "Blowing random",
        "Curtain left",    "Curtain right",         "Falling down", "Rising up",
        "Blowing to left", "Blowing to right"};
    static const char* const kPaths[] = {"Linear", "Spiral", "Wave", "Curve", "Rain", "Pendulum"};
    QStringList entries{"Use selected mask", "Use a random mask", "Use a random effect"};
    for (const char* path : kPaths) {
        for (const char* effect : kEffects) {
            entries << QStringLiteral("%1 - %2").arg(QLatin1String(effect), QLatin1String(path));
        }
    }
    entries << "Vibrate";
    return entries;
}

// Numbers 1 to 6 return a list, and any other number returns an empty one.
QStringList Scenario(int number) {
    switch (number) {
        case 1:
            return {"Start with visible mosaic", "Start with background colour"};
        case 2:
            return {"Flying in (getting smaller)", "Flying out (getting bigger)"};
        case 3:
            return ColourEngines();
        case 4:
            return {"Read snapshots when offered", "Ignore new snapshots"};
        case 5:
            return {"Force commercial trigger", "Wait until commercial is triggered"};
        case 6:
            return Transparency();
        default:
            return {};
    }
}

// Only one codec entry is offered.
QStringList Codecs() { return {"Uncompressed"}; }

}  // namespace tesselux::lists
