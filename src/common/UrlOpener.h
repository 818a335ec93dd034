#pragma once

#include <string>

namespace tesselux {

// Hands a file to the desktop, which opens it with the program the user
// chose for it (the web browser for a help page).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not be asked.
    virtual bool OpenFile(const std::string& path) = 0;
};

}  // namespace tesselux
