/*
 * Builds the Linux implementation of each platform service and hands them out as plain pointers in
 * one PlatformServices. The objects belong to this class, so the pointers hold only as long as it
 * lives. Members are built in the order the header declares them, and two depend on it: the
 * notifications channel uses the notifications object, and the single instance's callback uses the
 * window control.
 */
#include "platform/linux_platform.h"

#include "platform/avahi_mdns_facility.h"
#include "platform/dbus_notifications.h"
#include "platform/dbus_single_instance.h"
#include "platform/keychain_secure_store.h"
#include "platform/network_information_connectivity.h"
#include "platform/notifications_channel.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_window_control.h"
#include "platform/settings_preferences_store.h"
#include "platform/system_time_zone_source.h"

LinuxPlatform::LinuxPlatform(QWidget *window)
    : m_secureStore(std::make_unique<KeychainSecureStore>()),
      m_preferences(std::make_unique<SettingsPreferencesStore>()),
      m_fileDialogs(std::make_unique<QtFileDialogs>(window)),
      m_notifications(std::make_unique<DbusNotifications>()),
      m_notificationsChannel(std::make_unique<NotificationsChannel>(*m_notifications)),
      m_timeZones(std::make_unique<SystemTimeZoneSource>()),
      m_window(std::make_unique<QtWindowControl>(window)),
      m_connectivity(std::make_unique<NetworkInformationConnectivity>()),
      m_mdns(std::make_unique<AvahiMdnsFacility>()),
      m_singleInstance(std::make_unique<DbusSingleInstance>(
          [control = m_window.get()](const QString &token) { control->bringToFront(token); })) {
    // Filled in once every object exists; ownership stays with the unique pointers.
    m_services.secureStore = m_secureStore.get();
    m_services.preferences = m_preferences.get();
    m_services.fileDialogs = m_fileDialogs.get();
    m_services.notifications = m_notifications.get();
    m_services.notificationsChannel = m_notificationsChannel.get();
    m_services.timeZones = m_timeZones.get();
    m_services.window = m_window.get();
    m_services.connectivity = m_connectivity.get();
    m_services.mdns = m_mdns.get();
    m_services.singleInstance = m_singleInstance.get();
}

// Defined here because the header only forward-declares the classes, and unique_ptr needs the full
// types to delete them.
LinuxPlatform::~LinuxPlatform() = default;
