#include "ui/widgets/LogBookView.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace tesselux {

LogBookView::LogBookView(QPlainTextEdit& logBook) : logBook_(&logBook) {
    // The oldest lines leave the widget as new ones arrive.
    logBook.setMaximumBlockCount(kShownLines);
}

void LogBookView::LogCleared() {
    if (logBook_) {
        logBook_->clear();
    }
}

void LogBookView::LineAppended(const std::string& line) {
    if (!logBook_) {
        return;
    }
    logBook_->appendPlainText(QString::fromStdString(line));
    // Follow the newest line even when the operator scrolled back.
    logBook_->verticalScrollBar()->setValue(logBook_->verticalScrollBar()->maximum());
}

}  // namespace tesselux
