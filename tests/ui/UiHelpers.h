#pragma once

#include <QApplication>
#include <QColor>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "config/folders/Folders.h"

#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"

namespace tesselux::test {

// Runs `answer` on the modal dialog of type `Dialog` as soon as the event
// loop shows it, looking every 10 ms. One that never comes is given up after
// five seconds, so the answer cannot reach a dialog of a later test.
template <typename Dialog, typename Answer>
void WhenShown(Answer answer, int delay = 0, int attemptsLeft = 500) {
    QTimer::singleShot(delay, [answer, attemptsLeft] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr) {
            answer(*dialog);
        } else if (attemptsLeft > 1) {
            WhenShown<Dialog>(answer, 10, attemptsLeft - 1);  // not up yet
        } else {
            qWarning("The awaited dialog never came");
        }
    });
}

// Answers the next file dialog as an operator would: picks the type whose
// filter ends with `filter`, types `target` and accepts.
inline void ChooseInFileDialog(const QString& filter, const QString& target) {
    WhenShown<QFileDialog>([filter, target](QFileDialog& dialog) {
        for (const QString& name : dialog.nameFilters()) {
            if (name.endsWith(filter)) {
                dialog.selectNameFilter(name);
            }
        }
        dialog.selectFile(target);
        static_cast<QDialog&>(dialog).accept();
    });
}

// A named control of the console window; a missing one ends the run.
template <typename T>
T& FindControl(ConsoleApplication& program, const char* name) {
    T* found = program.console().template findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return *found;
}

// A workspace with a small library, two source pictures, 16 tiles of 24
// pixels across, and the shipped English and German language files.
inline KnownFolders SmallWorkspace(const QTemporaryDir& dir) {
    namespace fs = std::filesystem;
    const fs::path root = dir.path().toStdString();
    fs::create_directories(root / "bin/Languages");
    for (const char* language : {"English.lan", "German.lan"}) {
        fs::copy_file(std::string(TESSELUX_SOURCE_DIR) + "/languages/" + language,
                      root / "bin/Languages" / language);
    }
    const fs::path ws = root / "ws";
    for (const char* folder : {"Settings", "Library", "Sources"}) {
        fs::create_directories(ws / folder);
    }
    for (int i = 0; i < 12; ++i) {
        const cv::Mat picture(40, 40, CV_8UC3, cv::Scalar(i * 20, 250 - i * 20, 100));
        cv::imwrite((ws / "Library" / ("p" + std::to_string(i) + ".jpg")).string(), picture);
    }
    cv::Mat party(120, 160, CV_8UC3, cv::Scalar(30, 90, 200));
    cv::circle(party, cv::Point(80, 60), 40, cv::Scalar(220, 220, 40), cv::FILLED);
    cv::imwrite((ws / "Sources" / "a-party.jpg").string(), party);
    cv::imwrite((ws / "Sources" / "b-wedding.jpg").string(),
                cv::Mat(90, 60, CV_8UC3, cv::Scalar(200, 200, 200)));
    std::ofstream((ws / "Settings" / "Tesselux.ini").string())
        << "[Settings]\nPicture path=" << (ws / "Library").string()
        << "\nSource path=" << (ws / "Sources").string() << "\n[Mosaic]\nAmount=16\nSize=24\n";
    KnownFolders known;
    known.program = (root / "bin").string();
    known.workspaceOverride = ws.string();
    return known;
}

// Colours compared with room for JPEG and smooth scaling.
inline bool IsNear(const QColor& seen, const QColor& expected, int tolerance = 12) {
    return std::abs(seen.red() - expected.red()) < tolerance &&
           std::abs(seen.green() - expected.green()) < tolerance &&
           std::abs(seen.blue() - expected.blue()) < tolerance;
}

}  // namespace tesselux::test
