/*
 * Builds the text lists for the console's choice controls. Each function returns a new
 * QStringList; the static arrays are only read. A list's order sets each entry's index, so
 * reordering, adding or removing an entry moves every entry after it.
 */
#include "ui/ConsoleLists.h"

namespace tesselux::lists {

// "None" and "Random transition" come first, so the array entry at position k, counting from 0,
// lands at list index k + 2. "Cross Fade" is therefore at index 2.
QStringList Transitions() {
    // Plain ASCII names, read with fromLatin1 below; their order here fixes their list positions.
    static const char* const kEffects[] = {"Cross Fade",
                                           "Fade Out",
                                           "Fade In",
                                           "Fade Out then In",
                                           "Wipe Left to Right",
                                           "Wipe Left to Right 2",
                                           "Wipe Right to Left",
                                           "Wipe Right to Left 2",
                                           "Wipe Top to Bottom",
                                           "Wipe Top to Bottom 2",
                                           "Wipe Bottom to Top",
                                           "Wipe Bottom to Top 2",
                                           "Slide from Top Left",
                                           "Slide from Top Right",
                                           "Slide from Bottom Left",
                                           "Slide from Bottom Right",
                                           "Push Left to Right",
                                           "Slide Out Left to Right",
                                           "Push Right to Left",
                                           "Slide Out Right to Left",
                                           "Push Top to Bottom",
                                           "Slide Out Top to Bottom",
                                           "Push Bottom to Top",
                                           "Slide Out Bottom to Top",
                                           "Random Points",
                                           "Random Boxes",
                                           "Wipe Out from Center",
                                           "Wipe In to Center",
                                           "Expand Out from Center",
                                           "Expand In to Center",
                                           "Expand from Left",
                                           "Expand from Right",
                                           "Expand from Top",
                                           "Expand from Bottom",
                                           "Expand from Top Left",
                                           "Expand from Top Right",
                                           "Expand from Bottom Left",
                                           "Expand from Bottom Right",
                                           "Expand in from Left",
                                           "Expand in from Right",
                                           "Expand in from Top",
                                           "Expand in from Bottom",
                                           "Expand in to Vertical Center",
                                           "Expand in to Horizon",
                                           "Expand in from Sides",
                                           "Expand in from Top and Bottom",
                                           "Expand out from Horizon",
                                           "Expand out from Vertical Center",
                                           "Wipe from Top Left",
                                           "Wipe from Top Right",
                                           "Wipe from Bottom Left",
                                           "Wipe from Bottom Right",
                                           "Wipe in from Top and Bottom",
                                           "Wipe from Horizon",
                                           "Wipe in from Sides",
                                           "Wipe out from Vertical Center",
                                           "Build up from Left",
                                           "Build up from Right",
                                           "Build up from Top",
                                           "Build up from Bottom",
                                           "Unroll from Left",
                                           "Unroll from Right",
                                           "Unroll from Top",
                                           "Unroll from Bottom",
                                           "Slide in from Left",
                                           "Slide in from Right",
                                           "Slide in from Top",
                                           "Slide in from Bottom",
                                           "Shrink to Top Left",
                                           "Shrink to Top Right",
                                           "Shrink to Bottom Left",
                                           "Shrink to Bottom Right",
                                           "Shrink to Center",
                                           "Quarters Wipe in to Center",
                                           "Quarters Expand to Center",
                                           "Quarters Slide in to Center",
                                           "Curved Wipe from Left",
                                           "Curved Wipe from Right",
                                           "Curved Wipe from Top",
                                           "Curved Wipe from Bottom",
                                           "Curved Wipe from Top Left",
                                           "Curved Wipe from Top Right",
                                           "Curved Wipe from Bottom Left",
                                           "Curved Wipe from Bottom Right",
                                           "Bars in from Left",
                                           "Bars in from Right",
                                           "Bars from Top",
                                           "Bars from Bottom",
                                           "Bars Left then Right",
                                           "Bars Right then Left",
                                           "Bars Top then Bottom",
                                           "Bars Bottom then Top",
                                           "Bars from both Sides",
                                           "Bars from Top and Bottom",
                                           "Shredded from Left",
                                           "Shredded from Right",
                                           "Shredded from Top",
                                           "Shredded from Bottom",
                                           "Shredded from Top and Left",
                                           "Shredded from Top and Right",
                                           "Shredded from Bottom and Left",
                                           "Shredded from Bottom and Right",
                                           "Shredded from Horizon and Left",
                                           "Shredded from Horizon and Right",
                                           "Shredded from Top and Vertical Center",
                                           "Shredded from Bottom and Vertical Center",
                                           "Shredded from Center",
                                           "Shredded to Center",
                                           "Shredded in to Horizon",
                                           "Shredded in to Vertical Center",
                                           "Shredded out from Horizon",
                                           "Shredded out from Vertical Center",
                                           "Expanding Rectangles",
                                           "Expanding Triangles",
                                           "Expanding Circles",
                                           "Expanding Diamonds",
                                           "Circular Wipe from Center",
                                           "Circular Wipe to Center",
                                           "Crisscross Wipe from Top Left",
                                           "Crisscross Wipe from Top Right",
                                           "Crisscross Wipe from Bottom Left",
                                           "Crisscross Wipe from Bottom Right",
                                           "Crisscross Wipe Bounce from Top Left",
                                           "Crisscross Wipe Bounce from Top Right",
                                           "Crisscross Wipe Bounce from Bottom Left",
                                           "Crisscross Wipe Bounce from Bottom Right",
                                           "Crisscross Wipe from Left Right and Top",
                                           "Crisscross Wipe from Left Right and Bottom",
                                           "Crisscross Wipe from Left Top and Bottom",
                                           "Crisscross Wipe from Top Left Right and Bottom",
                                           "Crisscross Wipe from Right Top and Bottom",
                                           "Crisscross Wipe from Bottom Left Top Right",
                                           "Wipe diagonal from Top Left",
                                           "Wipe diagonal from Top Right",
                                           "Wipe diagonal from Bottom Left",
                                           "Wipe diagonal from Bottom Right",
                                           "Diagonal Sweep Clockwise",
                                           "Diagonal Sweep Counter-Clockwise",
                                           "Half Sweep Clockwise",
                                           "Half Sweep Counter-Clockwise",
                                           "Starburst Clockwise from Center",
                                           "Starburst Clockwise from Center",
                                           "Rotational Rectangle - Clockwise",
                                           "Rotational Rectangle - Counter Clockwise",
                                           "Rotational Star - Clockwise",
                                           "Rotational Star - Counter Clockwise",
                                           "Speckled Wipe from Left",
                                           "Speckled Wipe from Right",
                                           "Speckled Wipe from Top",
                                           "Speckled Wipe from Bottom",
                                           "Push Left and Slide out",
                                           "Push Right and Slide out",
                                           "Push up and Slide out",
                                           "Push down and Slide out",
                                           "Push and Squeeze Left",
                                           "Push and Squeeze Right",
                                           "Push and Squeeze up",
                                           "Push and Squeeze down",
                                           "Horizontal Blinds",
                                           "Vertical Blinds",
                                           "Uneven Blinds from Left",
                                           "Uneven Blinds from Right",
                                           "Uneven Blinds from Top",
                                           "Uneven Blinds from Bottom",
                                           "Random Bars from the Left",
                                           "Random Bars from the Right",
                                           "Random Bars from the Top",
                                           "Random Bars from the Bottom",
                                           "Spiralling Rectangle Clockwise",
                                           "Spiralling Rectangle Counter-Clockwise",
                                           "Arrow Wipe from Left",
                                           "Arrow Wipe from Right",
                                           "Arrow Wipe from Top",
                                           "Arrow Wipe from Bottom",
                                           "Horizontal Bow Tie Wipe",
                                           "Vertical Bow Tie Wipe",
                                           "Diagonal Cross from Center",
                                           "Diagonal Cross to Center",
                                           "Zigzag Wipe from Horizon",
                                           "Zigzag Wipe from Vertical Center",
                                           "Diamond Wipe from Center",
                                           "Diamond Wipe to Center",
                                           "Diagonal Box Wipe",
                                           "Rotational Triangular Wipe",
                                           "Random Big Boxes",
                                           "Page Flip",
                                           "Page Flip 2",
                                           "Reverse Page Flip",
                                           "Reverse Page Flip 2",
                                           "Zigzag Wipe To Horizon",
                                           "Zigzag Wipe To Vertical Center",
                                           "Random Hearts",
                                           "Random 5 Pointed Stars",
                                           "Random 6 Pointed Stars",
                                           "Random Explosions",
                                           "Expanding Hearts",
                                           "Expanding 5 Pointed Stars",
                                           "Expanding 6 Pointed Stars",
                                           "Expanding Explosions",
                                           "Expanding Lightning Bolts",
                                           "Heart Wipe from Center",
                                           "Heart Wipe to Center",
                                           "5 Pointed Star Wipe from Center",
                                           "5 Pointed Star Wipe to Center",
                                           "6 Pointed Star Wipe from Center",
                                           "6 Pointed Star Wipe to Center",
                                           "Explosion Wipe from Center",
                                           "Explosion Wipe to Center",
                                           "Cross Wipe from Center",
                                           "Cross Wipe to Center",
                                           "Heart Wipe In and Out",
                                           "5 Pointed Star Wipe In and Out",
                                           "6 Pointed Star Wipe In and Out",
                                           "Explosion Wipe In and Out",
                                           "Cube Rotate from Left",
                                           "Cube Rotate from Right",
                                           "Cube Rotate from Top",
                                           "Cube Rotate from Bottom",
                                           "Soft Wipe from Left",
                                           "Soft Wipe from Right",
                                           "Soft Wipe from Top",
                                           "Soft Wipe from Bottom",
                                           "Twist In",
                                           "Twist Out",
                                           "Multiple Twist In",
                                           "Multiple Twist Out",
                                           "Random Puzzle Pieces",
                                           "Pacman Devours from Left",
                                           "Pacman Devours from Right",
                                           "Pacman Devours Three Rows",
                                           "Pacman Devours Four Rows",
                                           "Two Simultaneous Rows of Pacman",
                                           "Four Simultaneous Rows of Pacman",
                                           "Six Simultaneous Rows of Pacman",
                                           "Full Sweep Clockwise",
                                           "Expanding Sweep Clockwise",
                                           "3D Cube Rotate from Left",
                                           "3D Cube Rotate from Right",
                                           "3D Cube Rotate from Top",
                                           "3D Cube Rotate from Bottom"};
    // Indexes 0 and 1 are the two fixed choices before the effects.
    QStringList entries{"None", "Random transition"};
    // Appended in array order, one list entry per array entry.
    for (const char* effect : kEffects) {
        entries << QString::fromLatin1(effect);
    }
    return entries;
}

// Four fixed entries; Scenario(3) returns this same list.
QStringList ColourEngines() {
    return {"Random tiles", "Optimized distribution", "Force to use all pictures",
            "Full randomization"};
}

// Entries "1 x 1" to "6 x 6", so side n sits at index n - 1.
QStringList Manyfold() {
    QStringList entries;
    for (int side = 1; side <= 6; ++side) {
        // Both %1 markers take the same argument, giving a square such as "3 x 3".
        entries << QStringLiteral("%1 x %1").arg(side);
    }
    return entries;
}

// Three entries; Scenario(6) returns this same list.
QStringList Transparency() {
    return {"Do not cut out transparent parts", "Apply transparency at start",
            "Apply transparency at end"};
}

// Nine entries, with the custom frame last at index 8.
QStringList PhotoFrames() {
    return {"No frame",     "Fragile",    "Normal",
            "Robust",       "Simple",     "Simple white",
            "Normal white", "Firm white", "Use a custom frame"};
}

// Four fixed path names.
QStringList FlyingPaths() { return {"Linear", "Wobble", "Spiral", "Random"}; }

// Three fixed choices come first. Then each path is combined with each of the ten effects, path in
// the outer loop, and "Vibrate" comes last: 3 + 60 + 1 = 64 entries. Entry index = 3 + 10 * path +
// effect. For example, "Falling down - Spiral" is 3 + 10 * 1 + 6 = 19, and "Vibrate" is 63.
QStringList CinemaPaths() {
    static const char* const kEffects[] = {
        "Random linear",   "Exploding from centre", "Blowing up",   "Blowing random",
        "Curtain left",    "Curtain right",         "Falling down", "Rising up",
        "Blowing to left", "Blowing to right"};
    // The order here sets the outer loop, so each path owns a run of ten consecutive entries.
    static const char* const kPaths[] = {"Linear", "Spiral", "Wave", "Curve", "Rain", "Pendulum"};
    // Indexes 0 to 2, ahead of every combined entry.
    QStringList entries{"Use selected mask", "Use a random mask", "Use a random effect"};
    for (const char* path : kPaths) {
        for (const char* effect : kEffects) {
            // The text reads effect first, then path, although the loop runs path first; for
            // example "Random linear - Linear".
            entries << QStringLiteral("%1 - %2").arg(QLatin1String(effect), QLatin1String(path));
        }
    }
    // Appended after all combined entries, at the final index.
    entries << "Vibrate";
    return entries;
}

// Numbers 1 to 6 each pick one list; 3 and 6 reuse ColourEngines and Transparency. Any other
// number, including 0, gets an empty list.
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

// A single entry, at index 0.
QStringList Codecs() { return {"Uncompressed"}; }

}  // namespace tesselux::lists
