#pragma once

class Connectivity;
class FileDialogs;
class LocalNotifications;
class MdnsFacility;
class MethodChannel;
class PreferencesStore;
class SecureStore;
class SingleInstance;
class TimeZoneSource;
class WindowControl;

// The platform facilities the runner hands to App at start-up. Interfaces here are pure
// virtual, header-only and free of Q_OBJECT: the runner does not link App, so nothing in
// this folder may need an out-of-line symbol. Changes are reported through callbacks.
// The runner owns every object and keeps it alive until App has ended.
struct PlatformServices {
    // Raised whenever a member is added, or an operation to one of the interfaces, so a runner
    // and an App from different builds refuse to talk instead of reading past the end of this
    // struct or of an interface's table of operations.
    static constexpr int kVersion = 7;
    int version = kVersion;

    SecureStore *secureStore = nullptr;
    PreferencesStore *preferences = nullptr;
    FileDialogs *fileDialogs = nullptr;
    LocalNotifications *notifications = nullptr;
    // "tarnel/notifications": "clearBadge".
    MethodChannel *notificationsChannel = nullptr;
    TimeZoneSource *timeZones = nullptr;
    WindowControl *window = nullptr;
    Connectivity *connectivity = nullptr;
    MdnsFacility *mdns = nullptr;
    // None: every start opens the data file, as tests that hold no file want.
    SingleInstance *singleInstance = nullptr;
};
