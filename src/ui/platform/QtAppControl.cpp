/*
 * Makes the running event loop return exitCode once control goes back to it.
 */
#include "ui/platform/QtAppControl.h"

#include <QCoreApplication>

namespace tesselux {

void QtAppControl::Terminate(int exitCode) { QCoreApplication::exit(exitCode); }

}  // namespace tesselux
