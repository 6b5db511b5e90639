/*
 * Owns one fake for each platform facility and hands them out together as a table of pointers. A
 * test sets up and inspects the members directly, and code holding the table sees those changes at
 * once, because it uses the same objects.
 */
#pragma once

#include "core/platform/platform_services.h"
#include "support/fake_connectivity.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_local_notifications.h"
#include "support/fake_mdns_facility.h"
#include "support/fake_preferences_store.h"
#include "support/fake_secure_store.h"
#include "support/fake_single_instance.h"
#include "support/fake_window_control.h"

// Every platform facility as an in-memory fake, handed out as the runner hands out the real ones.
struct FakePlatform {
    FakeSecureStore secureStore;
    FakePreferencesStore preferences;
    FakeFileDialogs fileDialogs;
    FakeLocalNotifications notifications;
    FakeMethodChannel channel;
    FakeTimeZoneSource timeZones;
    FakeWindowControl window;
    FakeConnectivity connectivity;
    FakeMdnsFacility mdns;
    FakeSingleInstance singleInstance;

    // Starts with one 1920 by 1080 screen at the origin, which a test can replace.
    FakePlatform() { window.screens = {QRectF(0, 0, 1920, 1080)}; }

    const PlatformServices *services() {
        // The pointers lead to this object's own members, so it must outlive whoever uses the
        // table and stay where it is. A repeated call fills the same table again, so pointers
        // returned earlier remain good.
        m_services = PlatformServices{.secureStore = &secureStore,
                                      .preferences = &preferences,
                                      .fileDialogs = &fileDialogs,
                                      .notifications = &notifications,
                                      .notificationsChannel = &channel,
                                      .timeZones = &timeZones,
                                      .window = &window,
                                      .connectivity = &connectivity,
                                      .mdns = &mdns,
                                      .singleInstance = &singleInstance};
        return &m_services;
    }

private:
    PlatformServices m_services;
};
