#pragma once

#include <memory>

#include <QLocale>

class QTranslator;

namespace tesselux {

// Qt's own texts (the standard dialog buttons, the file dialog) in the
// console's language: the qtbase catalogue Debian ships for that language,
// installed on the application and swapped when the language changes. A
// language Qt has no catalogue for leaves Qt's English.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // True when a catalogue for `locale` was found and installed.
    bool Load(const QLocale& locale);

private:
    std::unique_ptr<QTranslator> translator_;
    bool installed_ = false;
};

}  // namespace tesselux
