// The console forwards the operator's commands and asks before closing.
#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>

#include "UiTests.h"
#include "ui/console/TForm1.h"

namespace tesselux::test {

namespace {

using Member = ConsoleActions::Action ConsoleActions::*;

// Which action each menu item and large button reaches.
const std::vector<std::pair<const char*, Member>>& Commands() {
    // Built once on first use; its names are the row names of the data-driven test and the object
    // names Operate looks up.
    static const std::vector<std::pair<const char*, Member>> commands = {
        {"Savemosaic1", &ConsoleActions::onSaveMosaic},
        {"Savelog1", &ConsoleActions::onSaveLog},
        {"ExportImageList1", &ConsoleActions::onExportImageList},
        {"Button9", &ConsoleActions::onExit},
        {"Saveproject1", &ConsoleActions::onSaveProject},
        {"Openproject1", &ConsoleActions::onOpenProject},
        {"PanicBtn", &ConsoleActions::onResetDynamics},
        {"help1", &ConsoleActions::onHelp},
        {"Onlinehelp1", &ConsoleActions::onOnlineHelp},
        {"AboutTesselux1", &ConsoleActions::onAbout},
        {"Webupdate1", &ConsoleActions::onWebUpdate},
        {"Contactinformation1", &ConsoleActions::onContactInformation},
        {"MosBtn", &ConsoleActions::onShowControls},
        {"ShowBtn", &ConsoleActions::onDetachViewer},
        {"StartBtn", &ConsoleActions::onStartDynamics},
        {"InitBtn", &ConsoleActions::onInitiateMosaic},
        {"RecordBtn", &ConsoleActions::onRecord},
    };
    return commands;
}

// Invokes a menu item or clicks a button the way the operator would.
void Operate(TForm1& form, const QString& name) {
    // An action is enabled first because triggering a disabled QAction does nothing.
    if (auto* action = form.findChild<QAction*>(name)) {
        action->setEnabled(true);
        action->trigger();
    } else {
        auto* button = form.findChild<QPushButton*>(name);
        // QVERIFY2 inside this void helper records the failure and returns from the helper only,
        // not from the test.
        QVERIFY2(button != nullptr, qPrintable(name));
        button->setEnabled(true);
        // A real mouse click needs the button enabled, and the tests show the form first.
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

}  // namespace

class ConsoleActionsTest : public QObject {
    Q_OBJECT

private slots:
    void commandsReachTheirOwnAction_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < Commands().size(); ++i) {
            QTest::newRow(Commands()[i].first) << static_cast<int>(i);
        }
    }
    void commandsReachTheirOwnAction() {
        QFETCH(int, index);
        TForm1 form;
        form.show();
        std::vector<std::string> heard;
        ConsoleActions actions;
        // Every member records its own name, and onButton records a "button " prefix. A command
        // that reached a second handler would leave two entries and fail the exact comparison.
        for (const auto& [name, member] : Commands()) {
            actions.*member = [&heard, name = std::string(name)] { heard.push_back(name); };
        }
        actions.onButton = [&heard](const std::string& name) { heard.push_back("button " + name); };
        form.SetActions(std::move(actions));

        const char* name = Commands()[static_cast<std::size_t>(index)].first;
        Operate(form, QString::fromLatin1(name));
        QCOMPARE(heard, std::vector<std::string>{name});
    }

    // Buttons missing from the table reach onButton with their object name, in the order they were
    // clicked.
    void otherButtonsReportTheirName() {
        TForm1 form;
        form.show();
        std::vector<std::string> heard;
        ConsoleActions actions;
        actions.onButton = [&heard](const std::string& name) { heard.push_back(name); };
        form.SetActions(std::move(actions));
        for (const char* name : {"SelAllBtn1", "DeselAllBtn2", "SceneBtn", "RefreshBtn"}) {
            Operate(form, QString::fromLatin1(name));
        }
        QCOMPARE(heard, (std::vector<std::string>{"SelAllBtn1", "DeselAllBtn2", "SceneBtn",
                                                  "RefreshBtn"}));
    }

    void stayOnTopReportsTheNewTick() {
        TForm1 form;
        std::vector<bool> heard;
        ConsoleActions actions;
        actions.onStayOnTop = [&heard](bool checked) { heard.push_back(checked); };
        form.SetActions(std::move(actions));
        auto* stay = form.findChild<QAction*>("CBStay");
        // Triggering a checkable action flips it, so two triggers report true and then false.
        stay->trigger();
        stay->trigger();
        // Ticking it from code is no operator's command.
        stay->setChecked(true);
        // The list has only two entries, so the setChecked call did not reach onStayOnTop.
        QCOMPARE(heard, (std::vector<bool>{true, false}));
    }

    // No SetActions: every command must run with empty actions without crashing, which is all this
    // test checks.
    void commandsWithoutActionsDoNothing() {
        TForm1 form;
        form.show();
        for (const auto& [name, member] : Commands()) {
            Operate(form, QString::fromLatin1(name));
        }
        Operate(form, QStringLiteral("SelAllBtn1"));
    }

    void closeAsksFirst_data() {
        QTest::addColumn<bool>("answerSet");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("refused") << true << false << false;
        QTest::newRow("agreed") << true << true << true;
        // With no onCloseQuery set, the form closes without asking.
        QTest::newRow("nobody asked") << false << false << true;
    }
    void closeAsksFirst() {
        QFETCH(bool, answerSet);
        QFETCH(bool, answer);
        QFETCH(bool, closes);
        TForm1 form;
        int asked = 0;
        if (answerSet) {
            ConsoleActions actions;
            actions.onCloseQuery = [&asked, answer] {
                ++asked;
                return answer;
            };
            form.SetActions(std::move(actions));
        }
        form.show();
        // Waits until the window is exposed, so close acts on a real window.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.close(), closes);
        QCOMPARE(form.isVisible(), !closes);
        // The question is asked exactly once when set, and never when unset.
        QCOMPARE(asked, answerSet ? 1 : 0);
    }
};

UI_TEST(ConsoleActionsTest);

}  // namespace tesselux::test

#include "ConsoleActionsTest.moc"
