#pragma once

#include <string>

// FFmpeg's libraries print their complaints (a damaged header, "No JPEG data
// found") on standard error, from any thread. Routed here they never reach
// the console: warnings and chatter are dropped, and each thread keeps its
// last error, which the failure a caller reports can quote.
namespace tesselux::libav {

// Installs the handler; later calls do nothing. Safe from any thread.
void RouteLibraryMessages();

// The last error the libraries gave on this thread since the last call, ""
// if none; the next call answers "" until a new one comes.
std::string TakeLastError();

// While one lives, this thread's messages are dropped, errors too: probing
// that expects refusals (encoders that need hardware) stays silent without
// touching the level every other thread logs at.
class QuietScope {
public:
    QuietScope();
    ~QuietScope();
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;
};

}  // namespace tesselux::libav
