#pragma once

#include <string>

#include <QPointer>

#include "config/records/EventLog.h"

class QPlainTextEdit;

namespace tesselux {

// Shows the event log live in the console's `LogBook`, always scrolled to
// the newest line. The widget keeps the newest kShownLines lines only, so an
// all-night show does not grow it without end; the event log itself, its
// file and "Save log" keep every line.
class LogBookView final : public EventLog::Listener {
public:
    static constexpr int kShownLines = 5000;

    explicit LogBookView(QPlainTextEdit& logBook);

    void LogCleared() override;
    void LineAppended(const std::string& line) override;

private:
    QPointer<QPlainTextEdit> logBook_;
};

}  // namespace tesselux
