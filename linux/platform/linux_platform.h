#pragma once

#include "core/platform/platform_services.h"

#include <memory>

class QWidget;
class AvahiMdnsFacility;
class DbusNotifications;
class DbusSingleInstance;
class KeychainSecureStore;
class NetworkInformationConnectivity;
class NotificationsChannel;
class QtFileDialogs;
class QtWindowControl;
class SettingsPreferencesStore;
class SystemTimeZoneSource;

// Owns the Linux implementations of the platform interfaces for the life of the program.
class LinuxPlatform {
public:
    // `window` is the main window that App fills; it must outlive this object.
    explicit LinuxPlatform(QWidget *window);
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform &) = delete;
    LinuxPlatform &operator=(const LinuxPlatform &) = delete;

    const PlatformServices &services() const { return m_services; }

private:
    std::unique_ptr<KeychainSecureStore> m_secureStore;
    std::unique_ptr<SettingsPreferencesStore> m_preferences;
    std::unique_ptr<QtFileDialogs> m_fileDialogs;
    std::unique_ptr<DbusNotifications> m_notifications;
    std::unique_ptr<NotificationsChannel> m_notificationsChannel;
    std::unique_ptr<SystemTimeZoneSource> m_timeZones;
    std::unique_ptr<QtWindowControl> m_window;
    std::unique_ptr<NetworkInformationConnectivity> m_connectivity;
    std::unique_ptr<AvahiMdnsFacility> m_mdns;
    std::unique_ptr<DbusSingleInstance> m_singleInstance;
    PlatformServices m_services;
};
