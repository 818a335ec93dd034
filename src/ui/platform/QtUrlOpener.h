#pragma once

#include "common/UrlOpener.h"

namespace tesselux {

// Opens files through the desktop (xdg-open behind QDesktopServices).
class QtUrlOpener final : public UrlOpener {
public:
    bool OpenFile(const std::string& path) override;
};

}  // namespace tesselux
