#pragma once

#include "app/bootstrap/app_bootstrap.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

class QMainWindow;
class ServiceLocator;
struct PlatformServices;

// Runs start-up to its end and fills the window: the root widget when it succeeded, else the
// page that says what stopped it, in the system's language as the settings cannot be read. The
// window is shown either way, except when another running program holds the data file and came
// to the front: then start-up never begins and `quit`, also the page's way out, ends this one.
QCoro::Task<> startApp(QPointer<QMainWindow> window, ServiceLocator &locator,
                       const PlatformServices &platform, BootstrapEnvironment environment,
                       std::function<void()> quit);
