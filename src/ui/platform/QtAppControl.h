#pragma once

#include "common/AppControl.h"

namespace tesselux {

// Ends the program by leaving the Qt event loop with the given exit code.
class QtAppControl final : public AppControl {
public:
    void Terminate(int exitCode) override;
};

}  // namespace tesselux
