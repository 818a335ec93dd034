// The live log on the "Logbook" tab.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "UiTests.h"
#include "common/Clock.h"
#include "config/records/EventLog.h"
#include "ui/widgets/LogBookView.h"

namespace tesselux::test {

class LogBookViewTest : public QObject {
    Q_OBJECT

private slots:
    // Each logged line reaches the widget through the listener set just above, and Clear() empties
    // the widget as well as the log.
    void showsTheLogAsItGrows() {
        QPlainTextEdit logBook;
        LogBookView view(logBook);
        VirtualClock clock;
        EventLog log(clock);
        log.SetListener(&view);

        log.LogEvent("Application started");
        log.LogWarning("library.dat missing");
        // The widget holds exactly the log's stored lines joined by a newline, with no trailing
        // newline, so the view adds nothing to the text the log formats.
        QCOMPARE(logBook.toPlainText(),
                 QString::fromStdString(log.Lines()[0] + "\n" + log.Lines()[1]));
        log.Clear();
        QCOMPARE(logBook.toPlainText(), QString());
    }

    // An all-night show: the widget keeps the newest lines only, the log
    // keeps every line for "Save log".
    void keepsTheNewestLinesOnly() {
        QPlainTextEdit logBook;
        LogBookView view(logBook);
        VirtualClock clock;
        EventLog log(clock);
        log.SetListener(&view);
        // Exactly 100 lines more than the widget keeps, so the 100 oldest lines must drop out of
        // the widget.
        const int lines = LogBookView::kShownLines + 100;
        for (int i = 0; i < lines; ++i) {
            log.LogEvent("line " + std::to_string(i));
        }
        QCOMPARE(logBook.blockCount(), LogBookView::kShownLines);
        QCOMPARE(logBook.document()->firstBlock().text(), QString::fromStdString(log.Lines()[100]));
        QCOMPARE(logBook.document()->lastBlock().text(),
                 QString::fromStdString(log.Lines().back()));
        QCOMPARE(static_cast<int>(log.Lines().size()), lines);
    }

    void followsTheNewestLineEvenAfterScrollingBack() {
        QPlainTextEdit logBook;
        // A small, shown widget gives the scroll bar a real range once the layout has run.
        logBook.resize(300, 120);
        logBook.show();
        QVERIFY(QTest::qWaitForWindowExposed(&logBook));
        LogBookView view(logBook);
        for (int i = 0; i < 100; ++i) {
            // LineAppended is called directly, with no log behind it, in the form the log writes
            // its lines.
            view.LineAppended(" 10:00:00 - line " + std::to_string(i));
        }
        QScrollBar* bar = logBook.verticalScrollBar();
        // The 100 lines must overflow 120 pixels; otherwise the follow checks would pass with no
        // scrolling at all.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());

        bar->setValue(0);  // the operator reads back
        view.LineAppended(" 10:00:01 - newest");
        QCOMPARE(bar->value(), bar->maximum());
    }
};

UI_TEST(LogBookViewTest);

}  // namespace tesselux::test

#include "LogBookViewTest.moc"
