#include <QApplication>

#include "config/folders/Folders.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/ConsoleScale.h"
#include "ui/style/SkyStyle.h"

int main(int argc, char** argv) {
    // The console's own scale setting, unless the environment sets one: Qt
    // takes it only before the application is made.
    tesselux::ApplyStoredScale(tesselux::DetectKnownFolders());
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tesselux");
    tesselux::ApplySkyStyle(application);

    tesselux::ConsoleApplication console(tesselux::DetectKnownFolders());
    if (!console.Start()) {
        return 1;
    }
    return QApplication::exec();
}
