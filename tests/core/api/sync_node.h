#pragma once

#include "core/api/api_http_client.h"
#include "core/api/auth_service.h"
#include "core/api/server_write_registry.h"
#include "core/api/sync_coordinator.h"
#include "core/api/web_socket_service.h"
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/database_test_support.h"
#include "support/fake_connectivity.h"
#include "support/fake_lan_sync_controller.h"
#include "support/fake_secure_store.h"

#include <QTemporaryDir>

// One device: its own database file and secure store, with the whole sync client over them.
// Given a folder, the database lives there instead, so a later node can start over the same file.
struct SyncNode {
    SyncNode(const QString &apiBase, const QString &pushEndpoint, ManualClock &clock,
             const QString &folder = {}, ApiHttpClient::AnswerLimits limits = {})
        : database((folder.isEmpty() ? dir.path() : folder) + QStringLiteral("/tarnel.sqlite")),
          registry(clock), http(auth, QUrl(apiBase), limits), webSocket(auth, QUrl(pushEndpoint), clock),
          coordinator(auth, database, http, lan, store, webSocket, registry, connectivity, clock) {
        auth.setHttpClient(&http);
        coordinator.onSyncError = [this](const QString &message) { errors.append(message); };
        coordinator.onSyncComplete = [this] { ++completed; };
    }

    QTemporaryDir dir;
    FakeSecureStore store;
    FakeConnectivity connectivity;
    FakeLanSyncController lan;
    AppDatabase database;
    ServerWriteRegistry registry;
    AuthService auth{store};
    ApiHttpClient http;
    WebSocketService webSocket;
    SyncCoordinator coordinator;
    QStringList errors;
    int completed = 0;
};
