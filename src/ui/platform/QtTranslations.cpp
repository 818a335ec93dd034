/*
 * Installs Qt's qtbase catalogue for the console's locale on the application, removing the
 * previous one on each load and in the destructor.
 */
#include "ui/platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tesselux {

QtTranslations::QtTranslations() : translator_(std::make_unique<QTranslator>()) {}

QtTranslations::~QtTranslations() {
    // Skipped once the application object is gone, as removeTranslator acts on it.
    if (installed_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::removeTranslator(translator_.get());
    }
}

bool QtTranslations::Load(const QLocale& locale) {
    // Removed first, so an English locale or a failed load leaves no earlier language installed.
    if (installed_) {
        QCoreApplication::removeTranslator(translator_.get());
        installed_ = false;
    }
    // English needs none; Qt's texts are English already.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C) {
        return false;
    }
    if (!translator_->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    installed_ = QCoreApplication::installTranslator(translator_.get());
    return installed_;
}

}  // namespace tesselux
