#include "media/transitions/ShapeEffectsCommon.h"
#include "media/transitions/ShapeEffectsFamilies.h"
#include "media/transitions/Transition.h"

namespace tesselux::transitions {

namespace {

using shapes::Outline;

constexpr int O(Outline outline) { return static_cast<int>(outline); }

struct Entry {
    RenderFunction render;
    EffectParameters parameters;  // direction, variant, count
};

}  // namespace

// Effects 181..240.
void AddShapeEffects(EffectTable& table) {
    using namespace shapes;
    const Entry entries[] = {
        {ShapeWipe, {0, O(Outline::Diamond), 0}},              // 181 Diamond Wipe from Center
        {ShapeWipe, {1, O(Outline::Diamond), 0}},              // 182 Diamond Wipe to Center
        {DiagonalBoxes, {}},                                   // 183 Diagonal Box Wipe
        {ShapeWipe, {0, O(Outline::Triangle), 240}},           // 184 Rotational Triangular Wipe
        {RandomBigBoxes, {}},                                  // 185 Random Big Boxes
        {PageFlip, {0, 0, 0}},                                 // 186 Page Flip
        {PageFlip, {0, 1, 0}},                                 // 187 Page Flip 2
        {PageFlip, {1, 0, 0}},                                 // 188 Reverse Page Flip
        {PageFlip, {1, 1, 0}},                                 // 189 Reverse Page Flip 2
        {ZigzagWipe, {0, 0, 0}},                               // 190 Zigzag Wipe To Horizon
        {ZigzagWipe, {1, 0, 0}},                               // 191 Zigzag Wipe To Vertical Center
        {RandomShapes, {0, O(Outline::Heart), 0}},             // 192 Random Hearts
        {RandomShapes, {0, O(Outline::Star5), 0}},             // 193 Random 5 Pointed Stars
        {RandomShapes, {0, O(Outline::Star6), 0}},             // 194 Random 6 Pointed Stars
        {RandomShapes, {0, O(Outline::Explosion), 0}},         // 195 Random Explosions
        {ExpandingShapes, {0, O(Outline::Heart), 0}},          // 196 Expanding Hearts
        {ExpandingShapes, {0, O(Outline::Star5), 0}},          // 197 Expanding 5 Pointed Stars
        {ExpandingShapes, {0, O(Outline::Star6), 0}},          // 198 Expanding 6 Pointed Stars
        {ExpandingShapes, {0, O(Outline::Explosion), 0}},      // 199 Expanding Explosions
        {ExpandingShapes, {0, O(Outline::LightningBolt), 0}},  // 200 Expanding Lightning Bolts
        {ShapeWipe, {0, O(Outline::Heart), 0}},                // 201 Heart Wipe from Center
        {ShapeWipe, {1, O(Outline::Heart), 0}},                // 202 Heart Wipe to Center
        {ShapeWipe, {0, O(Outline::Star5), 0}},      // 203 5 Pointed Star Wipe from Center
        {ShapeWipe, {1, O(Outline::Star5), 0}},      // 204 5 Pointed Star Wipe to Center
        {ShapeWipe, {0, O(Outline::Star6), 0}},      // 205 6 Pointed Star Wipe from Center
        {ShapeWipe, {1, O(Outline::Star6), 0}},      // 206 6 Pointed Star Wipe to Center
        {ShapeWipe, {0, O(Outline::Explosion), 0}},  // 207 Explosion Wipe from Center
        {ShapeWipe, {1, O(Outline::Explosion), 0}},  // 208 Explosion Wipe to Center
        {ShapeWipe, {0, O(Outline::Cross), 0}},      // 209 Cross Wipe from Center
        {ShapeWipe, {1, O(Outline::Cross), 0}},      // 210 Cross Wipe to Center
        {ShapeWipe, {2, O(Outline::Heart), 0}},      // 211 Heart Wipe In and Out
        {ShapeWipe, {2, O(Outline::Star5), 0}},      // 212 5 Pointed Star Wipe In and Out
        {ShapeWipe, {2, O(Outline::Star6), 0}},      // 213 6 Pointed Star Wipe In and Out
        {ShapeWipe, {2, O(Outline::Explosion), 0}},  // 214 Explosion Wipe In and Out
        {CubeRotate, {0, 0, 0}},                     // 215 Cube Rotate from Left
        {CubeRotate, {1, 0, 0}},                     // 216 Cube Rotate from Right
        {CubeRotate, {2, 0, 0}},                     // 217 Cube Rotate from Top
        {CubeRotate, {3, 0, 0}},                     // 218 Cube Rotate from Bottom
        {SoftWipe, {0, 0, 0}},                       // 219 Soft Wipe from Left
        {SoftWipe, {1, 0, 0}},                       // 220 Soft Wipe from Right
        {SoftWipe, {2, 0, 0}},                       // 221 Soft Wipe from Top
        {SoftWipe, {3, 0, 0}},                       // 222 Soft Wipe from Bottom
        {Twist, {0, 0, 1}},                          // 223 Twist In
        {Twist, {1, 0, 1}},                          // 224 Twist Out
        {Twist, {0, 0, 4}},                          // 225 Multiple Twist In
        {Twist, {1, 0, 4}},                          // 226 Multiple Twist Out
        {PuzzlePieces, {}},                          // 227 Random Puzzle Pieces
        {Pacman, {0, 0, 1}},                         // 228 Pacman Devours from Left
        {Pacman, {1, 0, 1}},                         // 229 Pacman Devours from Right
        {Pacman, {0, 0, 3}},                         // 230 Pacman Devours Three Rows
        {Pacman, {0, 0, 4}},                         // 231 Pacman Devours Four Rows
        {Pacman, {0, 1, 2}},                         // 232 Two Simultaneous Rows of Pacman
        {Pacman, {0, 1, 4}},                         // 233 Four Simultaneous Rows of Pacman
        {Pacman, {0, 1, 6}},                         // 234 Six Simultaneous Rows of Pacman
        {Sweep, {0, 0, 0}},                          // 235 Full Sweep Clockwise
        {Sweep, {0, 1, 0}},                          // 236 Expanding Sweep Clockwise
        {CubeRotate3D, {0, 0, 0}},                   // 237 3D Cube Rotate from Left
        {CubeRotate3D, {1, 0, 0}},                   // 238 3D Cube Rotate from Right
        {CubeRotate3D, {2, 0, 0}},                   // 239 3D Cube Rotate from Top
        {CubeRotate3D, {3, 0, 0}},                   // 240 3D Cube Rotate from Bottom
    };
    static_assert(std::size(entries) == 60);
    int index = 180;
    for (const Entry& entry : entries) {
        table[index].render = entry.render;
        table[index].parameters = entry.parameters;
        ++index;
    }
}

}  // namespace tesselux::transitions
