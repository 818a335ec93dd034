/*
 * Runs RunExport on the shared BackgroundWork. The worker and the completion share a cancel flag
 * and an outcome through shared pointers. Progress is passed on through Post, and done is called
 * only after running_ is cleared, so done may start the next export.
 */
#include "export/ExportRunner.h"

#include <utility>

#include "common/BackgroundWork.h"

namespace tesselux {

bool ExportRunner::Start(ExportRequest request, std::function<void(int done, int all)> progress,
                         std::function<void(const ExportOutcome&)> done) {
    if (running_) {
        return false;
    }
    running_ = true;
    // A new flag is made for each export, so Cancel reaches only the latest one, and the worker
    // keeps its own flag alive.
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    auto outcome = std::make_shared<ExportOutcome>();
    BackgroundWork& work = work_;
    work_.RunNamed(
        "export",
        [&work, request = std::move(request), cancelled = cancelled_, outcome,
         progress = std::move(progress)] {
            ExportProgress watch;
            watch.cancelled = [cancelled] { return cancelled->load(); };
            if (progress) {
                // Each report is posted rather than called, so the callback runs on the thread
                // that serves Post and not on the worker.
                watch.progress = [&work, progress](int strips, int all) {
                    work.Post([progress, strips, all] { progress(strips, all); });
                };
            }
            *outcome = RunExport(request, watch);
        },
        [this, outcome, done = std::move(done)] {
            running_ = false;
            if (done) {
                done(*outcome);
            }
        });
    return true;
}

void ExportRunner::Cancel() {
    if (cancelled_) {
        cancelled_->store(true);
    }
}

}  // namespace tesselux
