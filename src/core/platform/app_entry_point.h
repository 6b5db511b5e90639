#pragma once

#include "core/platform/platform_services.h"

class QMainWindow;

// The one symbol the runner resolves in App. Called on the UI thread after the
// QApplication and the main window exist; App fills the window and returns 0,
// or returns non-zero when start-up failed and the program should end.
inline constexpr char kAppEntryPointName[] = "tarnelAppMain";
extern "C" {
using TarnelAppMain = int (*)(QMainWindow *window, const PlatformServices *platform);
}
