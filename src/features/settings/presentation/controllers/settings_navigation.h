#pragma once

#include <functional>

class AppRouter;
class AuthService;
class BackupService;
class GetActivities;
class NotificationService;
class SettingsBloc;
class SyncCoordinator;
class ThemeCubit;
class QWidget;

// What the settings screens work on; all of it outlives them.
struct SettingsDependencies {
    SettingsBloc &settings;
    ThemeCubit &theme;
    AuthService &auth;
    AppRouter &router;
    // The developer tools' services; a tool whose service is missing does nothing.
    BackupService *backup = nullptr;
    SyncCoordinator *sync = nullptr;
    NotificationService *notifications = nullptr;
    GetActivities *getActivities = nullptr;
};

namespace SettingsNavigation {

// Below this window width settings are a pushed page, from it on a dialog.
constexpr double kDialogMinWidth = 600;

// A swipe-back page on the nearest navigator in compact windows (Escape and its back button pop
// it), else the desktop dialog over a 45 % barrier (Escape, a click beside it or its close button
// close it). `onClosed` runs once when settings have closed.
void openSettings(QWidget *context, const SettingsDependencies &dependencies,
                  std::function<void()> onClosed = {});

} // namespace SettingsNavigation
