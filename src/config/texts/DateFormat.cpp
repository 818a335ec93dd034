/*
 * Formats millisecond timestamps as local date and time texts with Qt patterns, and finds a
 * QLocale from a language's name.
 */
#include "config/texts/DateFormat.h"

#include <QDateTime>

namespace tesselux {

QLocale LanguageLocale(const std::string& languageName) {
    const QString name = QString::fromStdString(languageName);
    // Walks every Qt language and compares its English name case-insensitively; the first match
    // wins.
    for (int code = QLocale::AnyLanguage + 1; code <= QLocale::LastLanguage; ++code) {
        const auto language = static_cast<QLocale::Language>(code);
        if (QLocale::languageToString(language).compare(name, Qt::CaseInsensitive) == 0) {
            return QLocale(language);
        }
    }
    return QLocale();
}

std::string FormatLocalTime(TimeStampMs time, const char* pattern, const QLocale& locale) {
    // The time is converted to the local time zone before the pattern is applied; the locale
    // supplies month names such as those behind MMM.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(time).toLocalTime();
    return locale.toString(local, QString::fromLatin1(pattern)).toStdString();
}

std::string LogTimeText(TimeStampMs time, const QLocale& locale) {
    return " " + FormatLocalTime(time, "hh:mm:ss", locale);
}

std::string LogDateHeaderText(TimeStampMs time, const QLocale& locale) {
    return "Date: " + FormatLocalTime(time, "dd MMM yyyy", locale);
}

std::string FileDateText(TimeStampMs time, const QLocale& locale) {
    return FormatLocalTime(time, "ddMMMyy", locale);
}

std::string StatusDateText(TimeStampMs time, const QLocale& locale) {
    return FormatLocalTime(time, "d MMMM yyyy  hh:mm", locale);
}

}  // namespace tesselux
