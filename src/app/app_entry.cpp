#include "core/platform/app_entry_point.h"

#include <QMainWindow>
#include <QWidget>

extern "C" __attribute__((visibility("default"))) int tarnelAppMain(QMainWindow *window,
                                                                    const PlatformServices *platform) {
    if (window == nullptr || platform == nullptr || platform->version != PlatformServices::kVersion) {
        return 1;
    }
    window->setCentralWidget(new QWidget(window));
    return 0;
}
