// The console as an operator meets it: the mosaic settings window, help and
// About, the language round trip, and a walk over every menu item and button
// that fails on one that is enabled and does nothing.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

#include "UiHelpers.h"
#include "UiTests.h"
#include "common/UrlOpener.h"
#include "config/settings/ControlValues.h"
#include "config/texts/DateFormat.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "dynamics/moderation/PhotoModeration.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/StatusPanels.h"
#include "ui/console/TForm1.h"
#include "ui/views/AboutWindow.h"
#include "ui/views/MosaicView.h"
#include "ui/widgets/FloatingPanel.h"
#include "ui/widgets/PendingControls.h"

namespace tesselux::test {

namespace {

class RecordingOpener final : public UrlOpener {
public:
    explicit RecordingOpener(QStringList& opened) : opened_(opened) {}
    bool OpenFile(const std::string& path) override {
        opened_ << QString::fromStdString(path);
        return true;
    }

private:
    QStringList& opened_;
};

// Answers every modal dialog that comes up, as an operator who changes
// their mind: No, Cancel, or the only button there is. Counts them.
class DialogCloser {
public:
    DialogCloser() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                return;
            }
            seen << modal->metaObject()->className() + QStringLiteral(" ") + modal->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                texts << box->text();
                QAbstractButton* no = box->button(QMessageBox::No);
                QAbstractButton* cancel = box->button(QMessageBox::Cancel);
                QAbstractButton* button = no != nullptr ? no : cancel;
                (button != nullptr ? button : box->buttons().constFirst())->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        });
        timer_.start();
    }

    QStringList seen;
    QStringList texts;

private:
    QTimer timer_;
};

QString StatusText(ConsoleApplication& program, int panel) {
    return program.console().Status().Panel(panel)->text();
}

// Everything an operator could notice: setting values, texts and pictures
// of the labels, the ticks of the lists, the pages shown, the windows open,
// the log, and what was handed to the desktop.
QString VisibleState(ConsoleApplication& program, const QStringList& opened) {
    QStringList state;
    Console& core = program.core();
    for (const ControlDefinition& definition : ConsoleControlTable()) {
        state << (definition.kind == ControlKind::Text
                      ? QString::fromStdString(core.values().Text(definition.name))
                      : QString::number(core.values().Number(definition.name)));
    }
    for (const QLabel* label : program.console().findChildren<QLabel*>()) {
        state << label->text() << QString::number(label->pixmap().cacheKey());
    }
    for (const QListWidget* list : program.console().findChildren<QListWidget*>()) {
        for (int row = 0; row < list->count(); ++row) {
            state << QString::number(list->item(row)->checkState());
        }
    }
    for (const QTabWidget* tabs : program.console().findChildren<QTabWidget*>()) {
        state << QString::number(tabs->currentIndex());
        for (int tab = 0; tab < tabs->count(); ++tab) {
            state << QString::number(tabs->isTabVisible(tab));
        }
    }
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            // Its flags too: staying on top is what the operator notices.
            state << window->objectName() << QString::number(window->windowFlags().toInt());
        }
    }
    state << QString::number(core.log().Lines().size()) << opened;
    state << QString::number(program.mosaicView().MosaicRect().width());
    return state.join(QLatin1Char('|'));
}

// Closes the windows a command opened, so the next one starts clean.
void CloseOtherWindows(ConsoleApplication& program) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != &program.console() &&
            qobject_cast<QMenu*>(window) == nullptr) {
            window->close();
        }
    }
    QApplication::processEvents();
}

// A command of a menu by its place: a submenu that is filled anew (the
// languages) replaces its items, so they are looked up when operated.
struct MenuCommand {
    QMenu* menu;
    int position;
    QAction* Action() const { return menu->actions().value(position); }
};

// Every menu item of the console that is a command (not a submenu or a
// separator).
QList<MenuCommand> MenuCommands(QMenu& menu) {
    QList<MenuCommand> commands;
    const QList<QAction*> actions = menu.actions();
    for (int position = 0; position < actions.size(); ++position) {
        QAction* action = actions[position];
        if (action->menu() != nullptr) {
            commands << MenuCommands(*action->menu());
        } else if (!action->isSeparator()) {
            commands << MenuCommand{&menu, position};
        }
    }
    return commands;
}

}  // namespace

class OperatorConsoleTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QStringList opened_;

    QString Path(const QString& relative) const { return dir_->filePath(relative); }

    // Two stills in a commercials folder of the workspace, so the
    // commercials' list buttons have something to act on.
    KnownFolders WithCommercials() {
        const KnownFolders known = SmallWorkspace(*dir_);
        QDir().mkpath(Path("ws/Commercials"));
        for (const char* still : {"ws/Commercials/a.jpg", "ws/Commercials/b.jpg"}) {
            QImage(40, 30, QImage::Format_RGB32).save(Path(still));
        }
        QFile settings(Path("ws/Settings/Tesselux.ini"));
        settings.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(settings.readAll());
        settings.close();
        text.replace("[Settings]\n", "[Settings]\nVideo path=" + Path("ws/Commercials") + "\n");
        settings.open(QIODevice::WriteOnly | QIODevice::Truncate);
        settings.write(text.toUtf8());
        return known;
    }

    std::unique_ptr<ConsoleApplication> Start(std::optional<KnownFolders> known = {}) {
        auto program = std::make_unique<ConsoleApplication>(
            known ? *known : SmallWorkspace(*dir_), std::make_unique<RecordingOpener>(opened_));
        if (!program->Start()) {
            return nullptr;
        }
        if (!QTest::qWaitFor([&program] { return program->core().lifecycle().SetupDone; })) {
            return nullptr;
        }
        return program;
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        opened_.clear();
    }

    // "Show Controls" opens the mosaic settings in their own window; what is
    // changed there is what the next mosaic is built with.
    void showControlsChangesTheNextMosaic() {
        auto program = Start();
        QVERIFY(program);
        FindControl<QAbstractButton>(*program, "MosBtn").click();
        QDialog* window = program->floatingPanel().Window();
        QVERIFY(window != nullptr && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Mosaic settings"));
        QWidget& panel = program->console().MosaicSettings();
        QCOMPARE(panel.parentWidget(), window);
        QCOMPARE(window->size(), panel.size() + QSize(6, 6));
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);

        auto* cells = window->findChild<QSpinBox*>("CellSpin");
        QVERIFY(cells != nullptr);
        cells->setValue(32);
        auto* engine = window->findChild<QComboBox*>("EngineBox");
        QVERIFY(engine != nullptr);
        engine->setFocus();
        QTest::keyClick(engine, Qt::Key_Down);
        QCOMPARE(program->core().values().Integer("EngineBox"), 1);
        const QString before = FindControl<QLabel>(*program, "Label28").text();

        FindControl<QAbstractButton>(*program, "InitBtn").click();
        const CellGrid& grid = program->initiator().mosaic().Plan.Grid;
        QCOMPARE(grid.CellWidth, 32);
        QCOMPARE(FindControl<QLabel>(*program, "Label28").text(),
                 QStringLiteral("Mosaic size (pixels): %1 x %2")
                     .arg(grid.MosaicWidth)
                     .arg(grid.MosaicHeight));
        QCOMPARE(grid.MosaicWidth, 16 * 32);
        QVERIFY(before != FindControl<QLabel>(*program, "Label28").text() ||
                before.contains("512"));

        // Another click while the window is open reuses it; after closing it
        // a new one is made.
        FindControl<QAbstractButton>(*program, "MosBtn").click();
        QCOMPARE(program->floatingPanel().Window(), window);
        window->close();
        QVERIFY(!program->core().lifecycle().FloatingPanelOpen);
        FindControl<QAbstractButton>(*program, "MosBtn").click();
        QVERIFY(program->floatingPanel().Window() != nullptr);
        QVERIFY(program->floatingPanel().Window()->isVisible());
        QCOMPARE(panel.parentWidget(), program->floatingPanel().Window());
    }

    // The moderation tab: the waiting photos with thumbnails; A approves
    // the selected one, D declines it (moved into "Declined").
    void moderationKeysApproveAndDecline() {
        auto program = Start();
        QVERIFY(program);
        ControlValues& values = program->core().values();
        values.SetFlag("SWModerate", true);
        const QString booth = Path("ws/Booth");
        QVERIFY(QDir().mkpath(booth));
        values.SetText("BoothFolder", booth.toStdString());
        ModerationQueue& queue = program->dynamics().moderation().queue();
        for (const char* name : {"/a.jpg", "/b.jpg"}) {
            QImage(64, 48, QImage::Format_RGB32).save(booth + name);
            QVERIFY(!queue.MayTakeIn((booth + name).toStdString()));
        }
        auto& list = FindControl<QListWidget>(*program, "ModerationList");
        QCOMPARE(list.count(), 2);
        QVERIFY(FindControl<QAbstractButton>(*program, "ApproveAllBtn").isEnabled());
        list.setCurrentRow(0);
        QTest::keyClick(&list, Qt::Key_A);
        QCOMPARE(queue.ApprovedCount(), 1);
        QCOMPARE(list.count(), 1);
        QTest::keyClick(&list, Qt::Key_D);
        QVERIFY(QTest::qWaitFor([&queue] { return queue.DeclinedCount() == 1; }));
        QVERIFY(QFile::exists(QString::fromStdString(queue.DeclinedFolder()) + "/b.jpg"));
        QVERIFY(!QFile::exists(booth + "/b.jpg"));
        QCOMPARE(list.count(), 0);
        QVERIFY(!FindControl<QAbstractButton>(*program, "ApproveBtn").isEnabled());
    }

    // Help opens the page beside the program through the desktop; Online
    // help opens the same page; without a page the operator is told.
    void helpOpensThePageBesideTheProgram() {
        auto program = Start();
        QVERIFY(program);
        auto* help = program->console().findChild<QAction*>("help1");
        DialogCloser closer;
        help->trigger();
        QTRY_COMPARE(closer.texts.size(), 1);
        QVERIFY2(closer.texts[0].contains("cannot be found"), qPrintable(closer.texts[0]));
        QVERIFY(opened_.isEmpty());

        const QString page = Path("bin/help/index.html");
        QVERIFY(QDir().mkpath(Path("bin/help")));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
        file.close();
        help->trigger();
        program->console().findChild<QAction*>("Onlinehelp1")->trigger();
        QCOMPARE(opened_, (QStringList{page, page}));
    }

    // The help page is copied beside the built program with every picture it
    // shows.
    void theBuiltProgramCarriesItsHelpPage() {
        QFile page(QStringLiteral(TESSELUX_APP_DIR "/help/index.html"));
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QString html = QString::fromUtf8(page.readAll());
        const QRegularExpression image(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
        int images = 0;
        for (auto it = image.globalMatch(html); it.hasNext(); ++images) {
            const QString source = it.next().captured(1);
            QVERIFY2(QFile::exists(QStringLiteral(TESSELUX_APP_DIR "/help/") + source),
                     qPrintable(source));
        }
        QVERIFY(images >= 3);
        // One part of the page per feature, each with its own anchor.
        for (const char* feature :
             {"prepare", "initiate", "settings", "projects", "languages", "exports"}) {
            QVERIFY2(html.contains(QStringLiteral(" id=\"%1\"").arg(feature)), feature);
        }
    }

    void aboutShowsTheVersionAndClosesOnTheLogo() {
        auto program = Start();
        QVERIFY(program);
        program->console().findChild<QAction*>("AboutTesselux1")->trigger();
        auto* about = program->console().findChild<AboutWindow*>("AboutForm");
        QVERIFY(about != nullptr && about->isVisible());
        QCOMPARE(about->windowTitle(), QStringLiteral("About Tesselux"));
        QCOMPARE(about->size(), QSize(350, 100));
        QVERIFY(about->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(about->findChild<QLabel*>("VersionLbl")->text(),
                 QStringLiteral("Tesselux v5.0 build 8"));
        auto* logo = about->findChild<QLabel*>("LogoImg");
        QVERIFY(!logo->pixmap().isNull());
        QPointer<AboutWindow> watched(about);
        QTest::mouseClick(logo, Qt::LeftButton);
        QTRY_VERIFY(watched.isNull());

        // Contact information with none entered says where to enter it.
        QString said;
        WhenShown<QMessageBox>([&said](QMessageBox& box) {
            said = box.text();
            box.accept();
        });
        program->console().findChild<QAction*>("Contactinformation1")->trigger();
        QVERIFY2(said.contains("Contact information"), qPrintable(said));
        program->core().values().SetText("ContactInfo", "Ann Example, +31 20 555 0100");
        WhenShown<QMessageBox>([&said](QMessageBox& box) {
            said = box.text();
            box.accept();
        });
        program->console().findChild<QAction*>("Contactinformation1")->trigger();
        QCOMPARE(said, QString("Ann Example, +31 20 555 0100"));
    }

    // English -> German -> English puts every computed text back: the size
    // label keeps its value, the status bar its date, the view its hint.
    void languageRoundTripKeepsTheComputedTexts() {
        auto program = Start();
        QVERIFY(program);
        const QString size = FindControl<QLabel>(*program, "Label28").text();
        QVERIFY2(size.contains(QRegularExpression("\\d+ x \\d+")), qPrintable(size));
        QCOMPARE(program->mosaicView().Hint(),
                 QStringLiteral("Choose a source picture and press Initiate Mosaic"));
        QMenu* languages = program->console().findChild<QMenu*>("Languages1");
        QCOMPARE(languages->actions().size(), 2);  // English, German

        languages->actions()[1]->trigger();
        const QString german = FindControl<QLabel>(*program, "Label28").text();
        QVERIFY2(german.contains(QRegularExpression(": \\d+ x \\d+$")), qPrintable(german));
        QVERIFY(program->mosaicView().Hint().startsWith(QStringLiteral("Wählen")));
        languages->actions()[0]->trigger();
        QCOMPARE(FindControl<QLabel>(*program, "Label28").text(), size);
        const std::string date = StatusDateText(program->core().ports().clock.NowMs());
        QVERIFY(StatusText(*program, 5) == QString::fromStdString(date) ||
                StatusText(*program, 5).size() == static_cast<int>(date.size()));
        QVERIFY(StatusText(*program, 0).endsWith(" MB"));
        QCOMPARE(StatusText(*program, 1), QStringLiteral(" Ready"));
    }

    // The scenario builder offers every engine the engine box offers, and a
    // scenario made with the last of them sets it for the next mosaic.
    void scenarioOffersEveryEngine() {
        auto program = Start();
        QVERIFY(program);
        auto& scene = FindControl<QComboBox>(*program, "SceneBox3");
        auto& engine = FindControl<QComboBox>(*program, "EngineBox");
        QStringList scenes;
        QStringList engines;
        for (int i = 0; i < engine.count(); ++i) {
            engines << engine.itemText(i);
        }
        for (int i = 0; i < scene.count(); ++i) {
            scenes << scene.itemText(i);
        }
        QCOMPARE(scenes, engines);
        QCOMPARE(scenes.size(), 7);
        QCOMPARE(scenes.last(), QStringLiteral("Best fit"));

        scene.setFocus();
        QTest::keyClick(&scene, Qt::Key_End);
        QCOMPARE(program->core().values().Integer("SceneBox3"), 6);
        WhenShown<QInputDialog>([](QInputDialog& dialog) {
            dialog.setTextValue("Evening");
            dialog.accept();
        });
        FindControl<QAbstractButton>(*program, "SceneBtn").click();
        QCOMPARE(program->core().values().Integer("EngineBox"), 6);
        QCOMPARE(engine.currentIndex(), 6);
    }

    // Save mosaic and Save project say where the file went.
    void savingSaysWhereTheFileWent() {
        auto program = Start();
        QVERIFY(program);
        FindControl<QAbstractButton>(*program, "InitBtn").click();
        const QString target = Path("gala.jpg");
        QString offered;
        WhenShown<QFileDialog>([target, &offered](QFileDialog& dialog) {
            offered = dialog.selectedFiles().value(0);
            dialog.selectFile(target);
            static_cast<QDialog&>(dialog).accept();
        });
        // The whole place is said in a message box, which nothing cuts off.
        QString said;
        WhenShown<QMessageBox>([&said](QMessageBox& box) {
            said = box.text();
            box.accept();
        });
        program->console().findChild<QAction*>("Savemosaic1")->trigger();
        QVERIFY2(QFileInfo(offered).fileName().startsWith("Mosaic_") && offered.endsWith(".jpg"),
                 qPrintable(offered));
        const std::string line = "Mosaic saved as: " + target.toStdString();
        QVERIFY(program->core().log().Lines().back().ends_with(line));
        QCOMPARE(StatusText(*program, 1), QStringLiteral("Mosaic saved as: gala.jpg"));
        QTRY_VERIFY(said.contains(target));

        WhenShown<QInputDialog>([](QInputDialog& dialog) {
            dialog.setTextValue("Gala");
            dialog.accept();
        });
        program->console().findChild<QAction*>("Saveproject1")->trigger();
        QVERIFY2(
            program->core().log().Lines().back().find("Project saved as: ") != std::string::npos,
            program->core().log().Lines().back().c_str());
        QVERIFY(program->core().log().Lines().back().ends_with("Gala.mpr"));
    }

    // No dead control: a control whose feature is missing is disabled and
    // says what it waits for; every other menu item and button, operated as
    // the operator would, changes something the operator can notice.
    void everyEnabledControlDoesSomething() {
        auto program = Start(WithCommercials());
        QVERIFY(program);
        program->core().ports().timers.Stop("ClockTimer");  // no tick posing as an effect
        TForm1& console = program->console();
        for (const PendingControl* row = PendingControlsBegin(); row != PendingControlsEnd();
             ++row) {
            QObject* control = console.findChild<QObject*>(QLatin1String(row->control));
            QVERIFY2(control != nullptr, row->control);
            QVERIFY2(!control->property("enabled").toBool(), row->control);
            QVERIFY2(control->property("toolTip").toString().startsWith(
                         "Not available yet: coming with "),
                     row->control);
        }
        FindControl<QAbstractButton>(*program, "InitBtn").click();  // the mosaic exists
        for (const PendingControl* row = PendingControlsBegin(); row != PendingControlsEnd();
             ++row) {
            QVERIFY2(!console.findChild<QObject*>(QLatin1String(row->control))
                          ->property("enabled")
                          .toBool(),
                     row->control);
        }

        struct Command {
            QString name;
            std::function<void()> operate;
            // A control another command disabled meanwhile (Start Dynamics
            // disables Initiate Mosaic) is not operated then.
            std::function<bool()> enabled;
        };
        QList<Command> commands;
        for (QAction* menu : console.menuBar()->actions()) {
            for (const MenuCommand& command : MenuCommands(*menu->menu())) {
                if (command.Action()->isEnabled()) {
                    commands.append({menu->text() + " > " + command.Action()->text(),
                                     [command] { command.Action()->trigger(); },
                                     [command] { return command.Action()->isEnabled(); }});
                }
            }
        }
        for (QPushButton* button : console.findChildren<QPushButton*>()) {
            if (button->isEnabled()) {
                commands.append({button->objectName(), [button] { button->click(); },
                                 [button] { return button->isEnabled(); }});
            }
        }
        QVERIFY(commands.size() > 20);

        DialogCloser closer;
        QStringList dead;
        // A command whose effect depends on the state (Select all when all is
        // selected already) gets a second turn after all the others.
        for (int round = 0; round < 2; ++round) {
            QList<Command> again;
            for (const Command& command : commands) {
                if (!command.enabled()) {
                    again.append(command);
                    continue;
                }
                const QString before = VisibleState(*program, opened_);
                const auto dialogs = closer.seen.size();
                command.operate();
                QApplication::processEvents();
                const bool acted =
                    closer.seen.size() > dialogs || VisibleState(*program, opened_) != before;
                CloseOtherWindows(*program);
                if (!acted) {
                    again.append(command);
                }
            }
            commands = again;
        }
        for (const Command& command : commands) {
            if (command.enabled()) {
                dead << command.name;
            }
        }
        QVERIFY2(dead.isEmpty(), qPrintable("No effect: " + dead.join(", ")));
    }
};

UI_TEST(OperatorConsoleTest);

}  // namespace tesselux::test

#include "OperatorConsoleTest.moc"
