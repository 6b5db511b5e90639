#include "core/platform/app_entry_point.h"
#include "platform/large_blocks_returned.h"
#include "platform/linux_platform.h"
#include "platform/local_time_zone.h"
#include "platform/quit_on_signals.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QLibrary>
#include <QMainWindow>

int main(int argc, char *argv[]) {
    readLocalTimeZoneOnce();
    returnLargeBlocksToTheSystem();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarnel"));
    // Ties the window to the installed "tarnel.desktop": its icon and its launcher count.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarnel"));

    // Native decorations, so the window manager moves and resizes the window; the tab bar sits
    // below them. The title stays empty: the tabs name what is shown.
    QMainWindow window;
    window.setWindowTitle(QString());
    window.resize(1280, 800);

    // Only the copy beside the program: a library found by searching folders could be planted.
    QLibrary app(QApplication::applicationDirPath() + QStringLiteral("/libApp.so"));
    if (!app.load()) {
        qCritical().noquote() << "Tarnel: cannot load App:" << app.errorString();
        return 1;
    }
    auto entry = reinterpret_cast<TarnelAppMain>(app.resolve(kAppEntryPointName));
    if (entry == nullptr) {
        qCritical().noquote() << "Tarnel: App has no entry point" << kAppEntryPointName;
        return 1;
    }

    // The icon of an installed copy, else the one that App carries in its resources.
    window.setWindowIcon(
        QIcon::fromTheme(QStringLiteral("tarnel"), QIcon(QStringLiteral(":/assets/logo/tarnel_logo.png"))));

    // A logout or a kill ends the program through the same quit as its close button.
    QuitOnSignals quitOnSignals;

    // Registers the real platform implementations; App reaches them only through these interfaces.
    LinuxPlatform platform(&window);
    // App shows the window where it was left once start-up has placed it.
    if (const int status = entry(&window, &platform.services()); status != 0) {
        return status;
    }
    return application.exec();
}
