#pragma once

#include <QApplication>
#include <QColor>
#include <QTimer>

#include <cstdlib>

#include "ui/ConsoleApplication.h"
#include "ui/TForm1.h"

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

// A named control of the console window; a missing one ends the run.
template <typename T>
T& FindControl(ConsoleApplication& program, const char* name) {
    T* found = program.console().template findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return *found;
}

// Colours compared with room for JPEG and smooth scaling.
inline bool IsNear(const QColor& seen, const QColor& expected, int tolerance = 12) {
    return std::abs(seen.red() - expected.red()) < tolerance &&
           std::abs(seen.green() - expected.green()) < tolerance &&
           std::abs(seen.blue() - expected.blue()) < tolerance;
}

}  // namespace tesselux::test
