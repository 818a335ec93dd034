/*
 * Shows the console's modal dialogs over the parent widget, converting the program's std::string
 * texts, 0x00BBGGRR colours and "Name|patterns" file filters to and from Qt. Every message box
 * carries the same application title and has its carriage returns turned into line feeds. Opening
 * and saving share ChooseFile, which differs only in accept mode and in whether the file must
 * already exist. Each chooser gives std::nullopt when the operator cancels.
 */
#include "ui/platform/QtDialogs.h"

#include <algorithm>

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace tesselux {

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// Messages break their lines with a carriage return, alone or before a line
// feed; a message box breaks only at line feeds.
QString MessageText(const std::string& text) {
    // Pairs are replaced before lone carriage returns: "a\r\nb" becomes "a\nb", whereas the
    // reverse order would give "a\n\nb", an empty line.
    QString message = ToQt(text);
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return message;
}

QString ApplicationTitle() { return QStringLiteral("Tesselux"); }

}  // namespace

// Red is the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33; the top byte is
// ignored.
QColor ColourFromBgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

std::uint32_t BgrFromColour(const QColor& colour) {
    // toRgb converts a colour held in another model, such as HSV, so that red(), green() and
    // blue() give its RGB values.
    const QColor rgb = colour.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
           static_cast<std::uint32_t>(rgb.blue()) << 16;
}

QString ToNameFilter(const std::string& filter) {
    const QString text = ToQt(filter);
    // Without a bar the filter is taken as already in Qt's form; with one, "Images|*.png;*.jpg"
    // becomes "Images (*.png *.jpg)".
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        return text;
    }
    QString patterns = text.mid(bar + 1);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QStringLiteral("%1 (%2)").arg(text.left(bar).trimmed(), patterns.trimmed());
}

void QtDialogs::Information(const std::string& text) {
    QMessageBox::information(parent_, ApplicationTitle(), MessageText(text));
}

void QtDialogs::Warning(const std::string& text) {
    QMessageBox::warning(parent_, ApplicationTitle(), MessageText(text));
}

bool QtDialogs::Confirm(const std::string& text) {
    // Only an explicit Yes confirms; No is the default button, and any other way of closing the
    // box returns false.
    return QMessageBox::question(parent_, ApplicationTitle(), MessageText(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::ErrorBox(const std::string& text) {
    QMessageBox::critical(parent_, ApplicationTitle(), MessageText(text));
}

std::optional<std::string> QtDialogs::InputText(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& initial) {
    bool accepted = false;
    const QString answer = QInputDialog::getText(parent_, ToQt(caption), ToQt(prompt),
                                                 QLineEdit::Normal, ToQt(initial), &accepted);
    // Cancelling gives no value, while accepting an empty field gives an empty string.
    if (!accepted) {
        return std::nullopt;
    }
    return answer.toStdString();
}

std::optional<FileChoice> QtDialogs::ChooseOpenFile(const FileDialogRequest& request) {
    return ChooseFile(request, false);
}

std::optional<FileChoice> QtDialogs::ChooseSaveFile(const FileDialogRequest& request) {
    return ChooseFile(request, true);
}

std::optional<FileChoice> QtDialogs::ChooseFile(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(parent_, ToQt(request.title), ToQt(request.startFolder));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening demands an existing file; saving also accepts a name that does not exist yet.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& filter : request.filters) {
        filters << ToNameFilter(filter);
    }
    // With no filters given the dialog is left unfiltered.
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    if (!request.proposedName.empty()) {
        dialog.selectFile(ToQt(request.proposedName));
    }
    // exec blocks in a local event loop until the dialog closes; a rejected dialog or one with no
    // selection gives no value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    FileChoice choice;
    choice.path = QDir::toNativeSeparators(dialog.selectedFiles().constFirst()).toStdString();
    // indexOf gives -1 when the chosen filter is not in the list, for instance when none were set;
    // that is clamped to 0.
    choice.filterIndex =
        std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return choice;
}

std::optional<std::string> QtDialogs::ChooseFolder(const std::string& title,
                                                   const std::string& startFolder) {
    const QString folder =
        QFileDialog::getExistingDirectory(parent_, ToQt(title), ToQt(startFolder));
    // getExistingDirectory returns an empty string when cancelled.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(folder).toStdString();
}

std::optional<std::uint32_t> QtDialogs::ChooseColour(std::uint32_t initial) {
    const QColor chosen = QColorDialog::getColor(ColourFromBgr(initial), parent_);
    // getColor returns an invalid colour when the dialog is cancelled.
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return BgrFromColour(chosen);
}

}  // namespace tesselux
