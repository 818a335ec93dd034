// The console in each of the other shipped languages: every caption, entry,
// header, tooltip, menu and status panel an operator can see is walked, and
// no English word may be left on any of them.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <filesystem>
#include <map>
#include <set>

#include "UiHelpers.h"
#include "UiTests.h"
#include "config/InterfaceTexts.h"
#include "dynamics/Console.h"
#include "ui/ConsoleLists.h"
#include "ui/ToggleSwitch.h"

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

// The words of English the console could show: every word of the built-in
// English table, and the small words that glue any English caption together.
std::set<QString> EnglishWords() {
    std::set<QString> words;
    const InterfaceTexts english = InterfaceTexts::BuiltInEnglish();
    for (int key = 1; key <= InterfaceTexts::InterfaceCount; ++key) {
        static const QRegularExpression kWord(QStringLiteral("[A-Za-z]{2,}"));
        auto match = kWord.globalMatch(QString::fromStdString(english.Text(key)));
        while (match.hasNext()) {
            words.insert(match.next().captured().toLower());
        }
    }
    for (const char* glue : {"the", "of", "and", "to", "in", "is", "for", "on", "with", "not",
                             "yet", "from", "by", "at", "as", "be", "are", "no", "all", "it",
                             "its", "or", "this", "that", "here", "there", "click", "coming"}) {
        words.insert(QString::fromLatin1(glue));
    }
    return words;
}

// Words a language spells as English does. Everything else that reads as
// English is a text left untranslated.
const std::map<QString, std::set<QString>>& SameInLanguage() {
    static const std::map<QString, std::set<QString>> same = {
        // Names and units every language shows as they are.
        {QString(), {"tesselux", "fps", "min", "ok", "ffmpeg", "jpeg", "avi", "x"}},
        {"German", {}},
        {"French", {}},
        {"Dutch", {}},
        {"Spanish", {}},
    };
    return same;
}

// The named effects of the transition boxes are shown by their names in
// every language.
bool IsEffectName(const QString& text) {
    static const QStringList effects = lists::Transitions().mid(2);
    return effects.contains(text);
}

void Collect(QList<Shown>& shown, const QString& where, const QString& text) {
    const QString plain = Plain(text).trimmed();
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
    if (Plain(action.toolTip()) != Plain(action.text())) {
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
                if (!IsEffectName(combo->itemText(i))) {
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
                if (auto* outer = qobject_cast<QTabWidget*>(inner->parentWidget()
                                                                ? inner->parentWidget()->parentWidget()
                                                                : nullptr)) {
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

// The shown texts with a word of English that the language does not share.
QStringList EnglishLeft(const QList<Shown>& shown, const QString& language) {
    static const std::set<QString> english = EnglishWords();
    const std::set<QString>& names = SameInLanguage().at(QString());
    const std::set<QString>& same = SameInLanguage().at(language);
    QStringList left;
    std::set<QString> reported;
    for (const Shown& item : shown) {
        QStringList words;
        for (const QString& token : item.text.split(QRegularExpression(QStringLiteral("\\s+")))) {
            // File and folder names, versions and counts are no words.
            if (token.contains(QRegularExpression(QStringLiteral("[0-9/\\\\_]|\\.\\w")))) {
                continue;
            }
            static const QRegularExpression kWord(QStringLiteral("[A-Za-z]+"));
            auto match = kWord.globalMatch(token);
            while (match.hasNext()) {
                const QString word = match.next().captured();
                const QString lower = word.toLower();
                if (english.contains(lower) && !names.contains(lower) && !same.contains(lower)) {
                    words << word;
                }
            }
        }
        const QString line =
            QStringLiteral("%1: \"%2\" (%3)").arg(item.where, item.text, words.join(QLatin1Char(' ')));
        if (!words.isEmpty() && reported.insert(line).second) {
            left << line;
        }
    }
    return left;
}

void ChooseLanguage(ConsoleApplication& program, const QString& name) {
    for (QAction* entry : program.console().findChild<QMenu*>("Languages1")->actions()) {
        entry->trigger();
        if (QString::fromStdString(program.core().values().Text("Language")) == name) {
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no language %1").arg(name)));
}

}  // namespace

class NoEnglishLeftTest final : public QObject {
    Q_OBJECT

private slots:
    void everyOtherLanguageLeavesNoEnglishOnTheConsole() {
        QTemporaryDir dir;
        const KnownFolders known = SmallWorkspace(dir);
        for (const char* language : {"French.lan", "Dutch.lan", "Spanish.lan"}) {
            std::filesystem::copy_file(
                std::string(TESSELUX_SOURCE_DIR) + "/languages/" + language,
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
            for (const QString& line : EnglishLeft(WalkConsole(program.console()), language)) {
                left << language + QLatin1String(" ") + line;
            }
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));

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
