#include "config/texts/DateFormat.h"

#include <QDateTime>

namespace tesselux {

std::string FormatLocalTime(TimeStampMs time, const char* pattern, const QLocale& locale) {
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
