#pragma once

#include <QStringList>

// The entries the console's drop-down lists carry before the core first
// fills them, in English. Positions matter: stored settings name entries by
// position.
namespace tesselux::lists {

// "None", "Random transition", then the 240 transition effects.
QStringList Transitions();
QStringList ColourEngines();
QStringList Manyfold();
QStringList Transparency();
QStringList PhotoFrames();
QStringList FlyingPaths();
QStringList CinemaPaths();
// The choices of the scenario list `SceneBox<number>`, number 1..6.
QStringList Scenario(int number);
QStringList Codecs();

}  // namespace tesselux::lists
