#include "media/video/LibavLog.h"

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace tesselux::libav {

namespace {

thread_local int quietDepth = 0;
thread_local std::string lastError;
// The libraries build one message from several calls; the prefix naming
// the component comes with the first.
thread_local int printPrefix = 1;

void Handle(void* component, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_ERROR) {
        return;
    }
    char line[1024];
    const int length =
        av_log_format_line2(component, level, format, arguments, line, sizeof line, &printPrefix);
    if (length <= 0 || quietDepth > 0) {
        return;
    }
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    // "[mjpeg @ 0x55d0...] No JPEG data found": the address means nothing
    // to an operator.
    const auto at = text.find(" @ 0x");
    const auto close = text.find(']');
    if (!text.empty() && text.front() == '[' && at != std::string::npos &&
        close != std::string::npos && at < close) {
        text.erase(at, close - at);
    }
    if (!text.empty()) {
        lastError = std::move(text);
    }
}

}  // namespace

void RouteLibraryMessages() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_callback(Handle);
        // Below errors nothing is kept, so the libraries need not even format it.
        av_log_set_level(AV_LOG_ERROR);
    });
}

std::string TakeLastError() {
    std::string taken;
    taken.swap(lastError);
    return taken;
}

QuietScope::QuietScope() {
    RouteLibraryMessages();
    ++quietDepth;
}

QuietScope::~QuietScope() { --quietDepth; }

}  // namespace tesselux::libav
