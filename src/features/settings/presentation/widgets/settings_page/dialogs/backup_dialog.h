#pragma once

#include <qcoro/qcorotask.h>

class AuthService;
class BackupService;
class SyncCoordinator;
class QWidget;

// The backup sheet and the full reset. Every message goes to `context` (the settings section),
// not to the sheet or alert, so it outlives them; it is dropped once the section is gone.
class BackupDialog {
public:
    struct Services {
        BackupService *backup = nullptr;
        SyncCoordinator *sync = nullptr;
        AuthService *auth = nullptr;
    };

    // A bottom sheet at every width (at most 600 wide) with export and import.
    static void show(QWidget *context, Services services);
    // The confirmation of the full reset; "Export data" there exports and keeps it open.
    static void showClearDataDialog(QWidget *context, Services services);

    static QCoro::Task<> exportData(QWidget *context, Services services);
    static QCoro::Task<> importData(QWidget *context, Services services);
    // Sync off, logout, then every row deleted, each awaited; the first failure stops the rest.
    static QCoro::Task<> performReset(QWidget *context, Services services);
};
