#pragma once

#include <string>

namespace tesselux {

// What an interlude medium is, told by its content, not by the letter case
// or spelling of its extension: a picture the program decodes is a still;
// any other file that exists is tried as a clip.
enum class MediumKind { Missing, Still, Clip };

MediumKind KindOfMedium(const std::string& path);

}  // namespace tesselux
