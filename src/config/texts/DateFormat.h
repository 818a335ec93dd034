#pragma once

#include <string>

#include <QLocale>

#include "common/Clock.h"

namespace tesselux {

// The regional settings of an interface language, by the name its language
// file goes by ("German", "French"); the default locale for a name no
// language has.
QLocale LanguageLocale(const std::string& languageName);

// Local date and time texts in the regional settings of `locale`.
// Patterns are Qt's (dd, MMM, yyyy, hh, mm, ss).
std::string FormatLocalTime(TimeStampMs time, const char* pattern,
                            const QLocale& locale = QLocale());

// " hh:nn:ss", the prefix of every log line.
std::string LogTimeText(TimeStampMs time, const QLocale& locale = QLocale());
// "Date: " and the day, abbreviated month and year, the log's header line.
std::string LogDateHeaderText(TimeStampMs time, const QLocale& locale = QLocale());
// "ddmmmyy", the date part of export file names (12Dec26).
std::string FileDateText(TimeStampMs time, const QLocale& locale = QLocale());
// "d mmmm yyyy  hh:nn", the status bar's date and time.
std::string StatusDateText(TimeStampMs time, const QLocale& locale = QLocale());

}  // namespace tesselux
