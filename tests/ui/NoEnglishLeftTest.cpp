// The console in each of the other shipped languages: every caption, entry,
// header, tooltip, menu and status panel an operator can see is walked, and
// no English word may be left on any of them.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "UiHelpers.h"
#include "UiTests.h"
#include "config/texts/DateFormat.h"
#include "config/texts/InterfaceTexts.h"
#include "config/texts/Languages.h"
#include "dynamics/console/Console.h"
#include "ui/console/ConsoleLists.h"
#include "ui/console/StatusPanels.h"
#include "ui/console/TForm1.h"
#include "ui/views/TForm2.h"
#include "ui/widgets/ToggleSwitch.h"

namespace tesselux::test {

namespace {

// One text the operator can see, and where.
struct Shown {
    QString where;
    QString text;
};

QString Plain(const QString& text) {
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    QString plain = text;
    return plain.remove(QLatin1Char('&'));  // mnemonics
}

// What reads as English: the texts of the built-in English table, and the
// words they are made of with the small words that glue English together.
struct English {
    std::set<QString> texts;
    std::set<QString> words;
};

const English& EnglishOfTheProgram() {
    static const English english = [] {
        English found;
        const InterfaceTexts table = InterfaceTexts::BuiltInEnglish();
        static const QRegularExpression kWord(QStringLiteral("[A-Za-z]{2,}"));
        for (int key = 1; key <= InterfaceTexts::InterfaceCount; ++key) {
            const QString text = QString::fromStdString(table.Text(key));
            found.texts.insert(text.trimmed().toLower());
            auto match = kWord.globalMatch(text);
            while (match.hasNext()) {
                found.words.insert(match.next().captured().toLower());
            }
        }
        for (const char* glue :
             {"the", "of",  "and",  "to", "in",   "is",   "for",  "on",    "with",
              "not", "yet", "from", "by", "at",   "as",   "be",   "are",   "no",
              "all", "it",  "its",  "or", "this", "that", "here", "there", "click"}) {
            found.words.insert(QString::fromLatin1(glue));
        }
        return found;
    }();
    return english;
}

// Names and units every language shows as they are: never a sign of English.
const std::set<QString>& Names() {
    static const std::set<QString> names = {"tesselux", "fps", "min", "ok",     "ffmpeg",
                                            "jpeg",     "avi", "x",   "english"};
    return names;
}

// Whole captions a language writes as English does, as its own language file
// says: one word each, spelled the same in that language.
const std::set<QString>& SameInLanguage(const QString& language) {
    static const std::map<QString, std::set<QString>> same = {
        {"German",
         {"admin", "animation", "pause", "original", "normal", "linear", "moderation", "port"}},
        {"French",
         {"admin", "date", "pause", "original", "source", "sources", "saturation", "image", "port",
          "images", "animation", "portrait", "normal", "simple", "invisible", "vortex"}},
        {"Dutch", {"help", "contrast", "camera", "freq.", "vortex", "normal"}},
        {"Spanish", {"admin", "original", "normal", "simple", "invisible"}},
    };
    return same.at(language);
}

// The named effects of the transition boxes are shown by their names in
// every language.
bool IsEffectName(const QString& text) {
    static const QStringList effects = lists::Transitions().mid(2);
    return effects.contains(text);
}

void Collect(QList<Shown>& shown, const QString& where, const QString& text) {
    QString plain = Plain(text).trimmed();
    // The screens go by the names the system gives them.
    for (const QScreen* screen : QGuiApplication::screens()) {
        plain.replace(screen->name(), QString());
    }
    if (!plain.isEmpty()) {
        shown.push_back({where, plain});
    }
}

void CollectAction(QList<Shown>& shown, QAction& action, const QString& where) {
    if (!action.isVisible() || action.isSeparator()) {
        return;
    }
    const QString name = where + QLatin1Char('>') + Plain(action.text());
    Collect(shown, name, action.text());
    if (Plain(action.toolTip()).trimmed() != Plain(action.text()).trimmed()) {
        Collect(shown, name + QLatin1String(" tooltip"), action.toolTip());
    }
    if (QMenu* menu = action.menu()) {
        for (QAction* entry : menu->actions()) {
            CollectAction(shown, *entry, name);
        }
    }
}

// The texts of a window's widgets that the operator can see now.
void CollectWindow(QList<Shown>& shown, QWidget& window) {
    Collect(shown, window.objectName() + QLatin1String(" title"), window.windowTitle());
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        if (widget != &window && (widget->isWindow() || !widget->isVisibleTo(&window))) {
            continue;
        }
        const QString where = widget->objectName().isEmpty()
                                  ? QString::fromLatin1(widget->metaObject()->className())
                                  : widget->objectName();
        Collect(shown, where + QLatin1String(" tooltip"), widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            Collect(shown, where, label->text());
        } else if (auto* toggle = qobject_cast<ToggleSwitch*>(widget)) {
            Collect(shown, where, toggle->OnText());
            Collect(shown, where, toggle->OffText());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            Collect(shown, where, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            Collect(shown, where, group->title());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                // The codecs go by the names their encoder library gives them.
                const bool codecName = combo->objectName() == QLatin1String("CodecBox") &&
                                       combo->itemText(i).contains(QLatin1Char('['));
                if (!IsEffectName(combo->itemText(i)) && !codecName) {
                    Collect(shown, where, combo->itemText(i));
                }
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabVisible(i)) {
                    Collect(shown, where, tabs->tabText(i));
                    Collect(shown, where + QLatin1String(" tooltip"), tabs->tabToolTip(i));
                }
            }
        } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            for (int i = 0; i < table->columnCount(); ++i) {
                if (QTableWidgetItem* header = table->horizontalHeaderItem(i)) {
                    Collect(shown, where, header->text());
                }
            }
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            Collect(shown, where, spin->prefix() + spin->suffix());
            Collect(shown, where, spin->specialValueText());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            Collect(shown, where, edit->placeholderText());
        }
    }
    if (auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        for (QAction* action : bar->actions()) {
            CollectAction(shown, *action, QLatin1String("menu"));
        }
    }
}

// Brings every page of every tab stack to the front once, its outer pages
// first, and collects what each shows.
QList<Shown> WalkConsole(QWidget& console) {
    QList<Shown> shown;
    CollectWindow(shown, console);
    for (QTabWidget* tabs : console.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) {
                continue;
            }
            // Outer stacks show the page that holds this one.
            for (QWidget* inner = tabs; inner != nullptr; inner = inner->parentWidget()) {
                if (auto* outer = qobject_cast<QTabWidget*>(
                        inner->parentWidget() ? inner->parentWidget()->parentWidget() : nullptr)) {
                    outer->setCurrentWidget(inner);
                }
            }
            tabs->setCurrentIndex(i);
            CollectWindow(shown, console);
        }
    }
    for (QWidget* window : console.findChildren<QWidget*>()) {
        if (window->isWindow() && window->isVisible()) {
            CollectWindow(shown, *window);
        }
    }
    return shown;
}

// The shown texts left in English: a text of the English table as a whole
// (its value after a colon aside), or two or more words that are all English.
QStringList EnglishLeft(const QList<Shown>& shown, const QString& language) {
    const English& english = EnglishOfTheProgram();
    const std::set<QString>& same = SameInLanguage(language);
    QStringList left;
    std::set<QString> reported;
    for (const Shown& item : shown) {
        static const QRegularExpression kValue(QStringLiteral("\\s*:\\s*[-0-9].*$"));
        const QString caption = QString(item.text).remove(kValue).trimmed().toLower();
        bool isEnglish = english.texts.contains(caption) && !same.contains(caption) &&
                         !Names().contains(caption);
        QStringList words;
        for (const QString& token : item.text.split(QRegularExpression(QStringLiteral("\\s+")))) {
            // File and folder names, versions and counts are no words.
            if (token.contains(QRegularExpression(QStringLiteral("[0-9/\\\\_]|\\.\\w")))) {
                continue;
            }
            static const QRegularExpression kWord(QStringLiteral("[A-Za-z\\x{00C0}-\\x{024F}]+"));
            auto match = kWord.globalMatch(token);
            while (match.hasNext()) {
                const QString word = match.next().captured();
                if (word.size() >= 2 && !Names().contains(word.toLower())) {
                    words << word;
                }
            }
        }
        const bool allEnglish =
            words.size() >= 2 && std::all_of(words.begin(), words.end(), [&](const QString& word) {
                return english.words.contains(word.toLower());
            });
        isEnglish = isEnglish || allEnglish;
        const QString line = QStringLiteral("%1: \"%2\"").arg(item.where, item.text);
        if (isEnglish && reported.insert(line).second) {
            left << line;
        }
    }
    return left;
}

// The language's entry of the menu, as the operator picks it.
void ChooseLanguage(ConsoleApplication& program, const QString& name) {
    const auto& names = program.core().languages().Names();
    const auto at = std::find(names.begin(), names.end(), name.toStdString());
    QVERIFY2(at != names.end(), qPrintable(name));
    program.console()
        .findChild<QMenu*>("Languages1")
        ->actions()
        .at(static_cast<int>(at - names.begin()))
        ->trigger();
    QCOMPARE(QString::fromStdString(program.core().values().Text("Language")), name);
}

}  // namespace

class NoEnglishLeftTest final : public QObject {
    Q_OBJECT

private slots:
    void everyOtherLanguageLeavesNoEnglishOnTheConsole() {
        QTemporaryDir dir;
        const KnownFolders known = SmallWorkspace(dir);
        for (const char* language : {"French.lan", "Dutch.lan", "Spanish.lan"}) {
            std::filesystem::copy_file(std::string(TESSELUX_SOURCE_DIR) + "/languages/" + language,
                                       known.program + "/Languages/" + language);
        }
        ConsoleApplication program(known);
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        // The mosaic settings open in their own window, as the operator sees them.
        FindControl<QAbstractButton>(program, "MosBtn").click();

        QStringList left;
        for (const QString language : {"German", "French", "Dutch", "Spanish"}) {
            ChooseLanguage(program, language);
            QList<Shown> shown = WalkConsole(program.console());
            // The viewer window goes by its title, shown or not.
            Collect(shown, QStringLiteral("viewer title"), program.viewer().windowTitle());
            // Qt's own texts: the standard buttons and the file dialog.
            QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                     QDialogButtonBox::Save | QDialogButtonBox::Close);
            CollectWindow(shown, buttons);
            QFileDialog files;
            files.setOption(QFileDialog::DontUseNativeDialog);
            CollectWindow(shown, files);
            for (const QString& line : EnglishLeft(shown, language)) {
                left << language + QLatin1String(" ") + line;
            }
            // The status bar's date names the month in the language.
            const QDate today =
                QDateTime::fromMSecsSinceEpoch(program.core().ports().clock.NowMs()).date();
            const QString month = LanguageLocale(language.toStdString()).monthName(today.month());
            const QString date = program.console().Status().Panel(5)->text();
            if (!date.contains(month)) {
                left << language + QLatin1String(" status date: \"") + date + "\"";
            }
        }
        for (const QString& line : left) {
            qInfo("%s", qPrintable(line));
        }
        QVERIFY2(left.isEmpty(), "texts left in English, listed above");

        // The walk sees a caption that was left in English.
        ChooseLanguage(program, "German");
        FindControl<QLabel>(program, "Label27").setText("Library refresh rate");
        QVERIFY(!EnglishLeft(WalkConsole(program.console()), "German").isEmpty());

        WhenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        program.console().close();
    }
};

UI_TEST(NoEnglishLeftTest);

}  // namespace tesselux::test

#include "NoEnglishLeftTest.moc"
