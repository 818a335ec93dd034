#pragma once

#include <functional>
#include <memory>
#include <string>

#include "guests/UploadService.h"

namespace tesselux {

class ControlValues;

// Runs the guests' upload service as the console's settings say: off by
// default; switched on ("SWGuests") it listens on "GuestsAddress" and
// "GuestsPort" and asks for "GuestsCode" when one is set. A change of
// address or port restarts it; a new code takes effect at once.
class GuestsController {
public:
    // `base` gives the booth folder, the writer, the clock, the status
    // source and the log; the settings give the rest.
    GuestsController(ControlValues& values, UploadServiceOptions base);
    ~GuestsController();

    // "http://ADDR:PORT/" while listening, else empty.
    const std::string& Url() const { return url_; }
    // Why it is not listening though switched on; empty otherwise.
    const std::string& Problem() const { return problem_; }
    // Told after the service started, stopped or failed to start.
    std::function<void()> changed;

    // Starts or stops the service as the settings now say.
    void Apply();

private:
    ControlValues& values_;
    UploadServiceOptions base_;
    std::unique_ptr<UploadService> service_;
    std::string listeningOn_;  // address:port the service was started with
    std::string url_;
    std::string problem_;
};

}  // namespace tesselux
