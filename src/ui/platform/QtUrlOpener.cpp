/*
 * Opens a local path as a file URL through the desktop; returns whether that succeeded.
 */
#include "ui/platform/QtUrlOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace tesselux {

bool QtUrlOpener::OpenFile(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace tesselux
