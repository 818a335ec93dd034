#include <QApplication>

#include "config/Folders.h"
#include "ui/ConsoleApplication.h"
#include "ui/SkyStyle.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tesselux");
    tesselux::ApplySkyStyle(application);

    tesselux::ConsoleApplication console(tesselux::DetectKnownFolders());
    if (!console.Start()) {
        return 1;
    }
    return QApplication::exec();
}
