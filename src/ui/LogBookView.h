#pragma once

#include <string>

#include <QPointer>

#include "config/EventLog.h"

class QPlainTextEdit;

namespace tesselux {

// Shows the event log live in the console's `LogBook`, always scrolled to
// the newest line.
class LogBookView final : public EventLog::Listener {
public:
    explicit LogBookView(QPlainTextEdit& logBook) : logBook_(&logBook) {}

    void LogCleared() override;
    void LineAppended(const std::string& line) override;

private:
    QPointer<QPlainTextEdit> logBook_;
};

}  // namespace tesselux
