#pragma once

// The smallest forms of the synchronisation services that the shell wires and calls, until the
// real ones take their place: they keep the construction graph and the calls of start-up and of
// the access rule, and sync nothing.

#include "core/platform/platform_result.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class ActivitiesDao;
class AppDatabase;
class KnowledgeDao;
class SecureStore;
class TagsDao;

// The HTTP connection that the client wrapper builds and shares.
class HttpConnection {};

class AuthService {
public:
    explicit AuthService(SecureStore &store) : m_store(store) {}

    void setConnection(HttpConnection *connection) { m_connection = connection; }
    HttpConnection *connection() const { return m_connection; }

    // A stored access token, or guest mode on. A failed read of the token counts as no token (a
    // desktop without a secret service can still be used as a guest); a failed read of the
    // guest flag reaches the caller.
    QCoro::Task<PlatformResult<bool>> isAuthenticated();
    // Guest mode on and no access token.
    QCoro::Task<PlatformResult<bool>> isGuestMode();
    QCoro::Task<PlatformResult<void>> setGuestMode(bool on);

private:
    QCoro::Task<std::optional<QString>> accessToken();
    QCoro::Task<PlatformResult<bool>> guestFlag();

    SecureStore &m_store;
    HttpConnection *m_connection = nullptr;
    std::optional<QString> m_token;
};

class ApiHttpClient {
public:
    explicit ApiHttpClient(AuthService &auth) : m_auth(auth) {}
    HttpConnection &connection() { return m_connection; }
    AuthService &auth() const { return m_auth; }

private:
    AuthService &m_auth;
    HttpConnection m_connection;
};

class WebSocketService {
public:
    explicit WebSocketService(AuthService &auth) : m_auth(auth) {}
    bool isConnected() const { return false; }

private:
    [[maybe_unused]] AuthService &m_auth;
};

class PeerDiscoveryService {};
class TcpTransportService {};
class LanCrypto {};
class DataTransformer {};

class LanIdentityService {
public:
    LanIdentityService(SecureStore &store, LanCrypto &crypto) : m_store(store), m_crypto(crypto) {}

private:
    [[maybe_unused]] SecureStore &m_store;
    [[maybe_unused]] LanCrypto &m_crypto;
};

class TrustedDevicesStore {
public:
    explicit TrustedDevicesStore(SecureStore &store) : m_store(store) {}

private:
    [[maybe_unused]] SecureStore &m_store;
};

// Rows written from remote data, by signature, with when they were written.
class ServerWriteRegistry {
public:
    QHash<QString, QDateTime> entries;
};

class ServerDataApplier {
public:
    ServerDataApplier(ActivitiesDao &activities, KnowledgeDao &knowledge, TagsDao &tags,
                      DataTransformer &transformer, std::shared_ptr<ServerWriteRegistry> registry)
        : m_activities(activities), m_knowledge(knowledge), m_tags(tags), m_transformer(transformer),
          m_registry(std::move(registry)) {}
    const std::shared_ptr<ServerWriteRegistry> &registry() const { return m_registry; }

private:
    [[maybe_unused]] ActivitiesDao &m_activities;
    [[maybe_unused]] KnowledgeDao &m_knowledge;
    [[maybe_unused]] TagsDao &m_tags;
    [[maybe_unused]] DataTransformer &m_transformer;
    std::shared_ptr<ServerWriteRegistry> m_registry;
};

class LanSyncService {
public:
    struct Parts {
        ActivitiesDao &activities;
        KnowledgeDao &knowledge;
        TagsDao &tags;
        LanCrypto &crypto;
        PeerDiscoveryService &discovery;
        LanIdentityService &identity;
        ServerDataApplier &applier;
        DataTransformer &transformer;
        TcpTransportService &transport;
        TrustedDevicesStore &trustedDevices;
    };
    explicit LanSyncService(Parts parts) : m_parts(parts) {}
    ServerDataApplier &applier() const { return m_parts.applier; }

private:
    Parts m_parts;
};

class SyncCoordinator : public QObject {
    Q_OBJECT
public:
    struct Parts {
        AuthService &auth;
        AppDatabase &database;
        HttpConnection &connection;
        LanSyncService &lan;
        SecureStore &store;
        WebSocketService &webSocket;
    };
    SyncCoordinator(Parts parts, std::shared_ptr<ServerWriteRegistry> registry)
        : m_parts(parts), m_registry(std::move(registry)) {}

    // Reads the stored sync mode, switch and last sync time; nothing is synchronised yet.
    QCoro::Task<> init();
    const std::shared_ptr<ServerWriteRegistry> &registry() const { return m_registry; }
    LanSyncService &lan() const { return m_parts.lan; }

signals:
    // Data from the server has been applied locally.
    void dataApplied();

private:
    Parts m_parts;
    std::shared_ptr<ServerWriteRegistry> m_registry;
};
