#pragma once

#include "core/api/server_data_applier.h"
#include "core/api/server_write_registry.h"
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/lan_sync/database_lan_snapshot.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "support/fake_mdns_facility.h"
#include "support/fake_secure_store.h"
#include "support/observed_lan_store.h"
#include "support/sealed_frame_count.h"

#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// One device whose LAN sync runs over a SQLite file of its own, with its own secure store,
// discovery table and loopback transport; `own` holds the ids of the activities it made.
struct StoredLanDevice {
    StoredLanDevice(QString id, QString name, ManualClock &clock, const QTemporaryDir &dir)
        : id(std::move(id)), name(std::move(name)), clock(clock),
          database(dir.filePath(this->id + QStringLiteral(".sqlite"))) {}

    // A planner's worth of activities made on this device, to be stored by the caller.
    QList<ActivityModel> madeActivities(int count) {
        QList<ActivityModel> models = plannerActivitiesOf(id, count);
        for (const ActivityModel &model : std::as_const(models))
            own.insert(model.id);
        return models;
    }
    void countSealedFrames() { m_sealedHandled = countHandledSealedFrames(transport); }
    int sealedHandled() const { return m_sealedHandled ? *m_sealedHandled : 0; }
    // A fixed discovery table: the other device as the network would announce it, or at a port
    // that stands in for it (a proxy in between).
    void sees(const StoredLanDevice &other, std::optional<quint16> port = std::nullopt) {
        MdnsService found{.name = other.name,
                          .type = "_tarnel._tcp",
                          .port = port ? *port : *other.transport.port(),
                          .addresses = {"127.0.0.1"}};
        found.attributes.insert(QStringLiteral("did"), other.id);
        mdns.play(MdnsFacility::EventKind::resolved, found);
    }
    // Looked at again only after a snapshot was applied: a wait asks this many times a second.
    bool holdsAllOf(const StoredLanDevice &other) {
        if (data.applies != m_appliesSeen) {
            m_appliesSeen = data.applies;
            m_holdsAll = data.written.contains(other.own);
        }
        return m_holdsAll;
    }

    QString id;
    QString name;
    ManualClock &clock;
    AppDatabase database;
    ServerWriteRegistry registry{clock};
    ServerDataApplier applier{database, registry, clock};
    DatabaseLanSnapshot snapshot{database, applier};
    ObservedLanStore data{snapshot};
    FakeSecureStore store;
    LanIdentityService identity{store};
    TrustedDevicesStore trusted{store};
    FakeMdnsFacility mdns;
    PeerDiscoveryService discovery{mdns};
    TcpTransportService transport{TcpTransportLimits{
        .firstPort = 0, .lastPort = 0, .listenAddress = QHostAddress(QHostAddress::LocalHost)}};
    LanSyncService service{{discovery, transport, identity, trusted, data, clock}};
    QSet<QString> own;

private:
    std::shared_ptr<int> m_sealedHandled;
    int m_appliesSeen = 0;
    bool m_holdsAll = false;
};
