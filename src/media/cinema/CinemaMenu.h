#pragma once

#include <string>
#include <vector>

namespace tesselux {

class RandomGenerator;
class InterfaceTexts;

// The movement-path menu: 0 "Use selected mask", 1 "Use a random mask",
// 2 "Use a random effect", 3..62 pattern x family (family-major), 63 Vibrate.
inline constexpr int kCinemaMenuSize = 64;
inline constexpr int kSelectedMaskEntry = 0;
inline constexpr int kRandomMaskEntry = 1;
inline constexpr int kRandomEffectEntry = 2;
// "Exploding from centre - Pendulum" bobs instead of swinging.
inline constexpr int kBobEntry = 54;

struct CinemaPath {
    int index = 0;
    int family = 0;   // 0..6
    int pattern = 0;  // 0..9; negative for the mask entries
};

// The entry a run uses for the menu's selection. "Use a random effect", and
// a selection outside the menu, become a path entry 3..63 drawn at random:
// never a mask entry, never the random-effect entry itself.
int ResolvePathIndex(int selected, RandomGenerator& random, int entryCount = kCinemaMenuSize);

// The family and start pattern of an entry.
CinemaPath PathOfEntry(int index);

}  // namespace tesselux
