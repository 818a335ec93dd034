#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "export/MosaicExport.h"

namespace tesselux {

class BackgroundWork;

// Runs one export at a time on a worker for the console: its progress and
// its end are told on the interface thread, and it can be cancelled.
class ExportRunner {
public:
    explicit ExportRunner(BackgroundWork& work) : work_(work) {}
    ~ExportRunner() { Cancel(); }
    ExportRunner(const ExportRunner&) = delete;
    ExportRunner& operator=(const ExportRunner&) = delete;

    bool Running() const { return running_; }
    // False when one runs already.
    bool Start(ExportRequest request, std::function<void(int done, int all)> progress,
               std::function<void(const ExportOutcome&)> done);
    // The running export stops at its next strip and ends as "cancelled".
    void Cancel();

private:
    BackgroundWork& work_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    bool running_ = false;
};

}  // namespace tesselux
