#pragma once

namespace tesselux {

// Ends the program; the Qt front end quits its event loop, tests record it.
class AppControl {
public:
    virtual ~AppControl() = default;
    virtual void Terminate(int exitCode) = 0;
};

}  // namespace tesselux
