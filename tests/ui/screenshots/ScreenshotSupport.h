#pragma once

// What every screenshot program does the same way: the console's look, the
// real console started on a workspace, waiting while the event loop runs,
// and writing a picture where the caller can find it.

#include <QDir>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

#include "dynamics/live/DynamicsController.h"

class QApplication;

namespace tesselux {

class ConsoleApplication;

namespace screenshots {

// The console's own look for every picture: its name, British English dates
// and numbers, and the sky style.
void PrepareApplication(QApplication& application);

// The real console on the workspace TESSELUX_WORKSPACE names, with the
// languages and help of the built program, once its setup is done; null when
// it cannot start.
std::unique_ptr<ConsoleApplication> StartConsole();

// Keeps the event loop running for a while: thumbnails and frames arrive
// from worker threads.
void Settle(int milliseconds);

// Keeps the event loop running until `done` or the time is up; whether done.
bool WaitFor(const std::function<bool()>& done, int milliseconds);

// Waits for the show's cycle to reach `phase`.
bool WaitForPhase(ConsoleApplication& program, DynamicsController::Phase phase, int milliseconds);

// Writes `name`.png into the folder and prints its path; says on the error
// stream when it cannot.
bool Save(const QImage& image, const QDir& folder, const QString& name);

}  // namespace screenshots
}  // namespace tesselux
