#pragma once

#include "core/clock/manual_clock.h"
#include "core/lan_sync/lan_identity_service.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service.h"
#include "core/lan_sync/peer_discovery_service.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/lan_sync/trusted_devices_store.h"
#include "daemon_fed_mdns.h"
#include "lan_test_support.h"
#include "support/fake_secure_store.h"

#include <avahi-common/address.h>

// A device without data, listening on loopback, whose discovery is fed as the daemon reports:
// the other devices' records, each resolved by the test.
struct RecordFedDevice {
    class NoData final : public LanSnapshotSource {
    public:
        QCoro::Task<nlohmann::ordered_json> collectAllLocalData() override {
            co_return nlohmann::ordered_json::object();
        }
        QCoro::Task<Result<LanApplied>> applyPeerData(nlohmann::ordered_json) override {
            co_return LanApplied{};
        }
    };

    RecordFedDevice(QString id, QString name, ManualClock &clock)
        : id(std::move(id)), name(std::move(name)), clock(clock) {}

    QString publicKey() {
        return lan_test::run([](LanIdentityService &identity) -> QCoro::Task<QString> {
            auto loading = identity.keyPair();
            auto pair = co_await loading;
            co_return pair ? QString::fromLatin1(pair->publicKey.toBase64()) : QString();
        }(identity));
    }
    // As a pairing in the past would have left it.
    bool trusts(RecordFedDevice &other) {
        return bool(lan_test::run(trusted.add(
            TrustedDevice{.deviceId = other.id, .name = other.name, .publicKey = other.publicKey()})));
    }
    // The other device's service as the daemon reports it over one interface.
    MdnsRecordTable::Record recordOf(const RecordFedDevice &other, int interface,
                                     int protocol = AVAHI_PROTO_INET) const {
        return {.interface = interface,
                .protocol = protocol,
                .name = other.name,
                .type = QStringLiteral("_tarnel._tcp"),
                .domain = QStringLiteral("local")};
    }
    // The other device announced over one interface, where its service resolves to `address`.
    void sees(const RecordFedDevice &other, int interface, const QString &address,
              std::optional<quint16> port = std::nullopt) {
        const auto record = recordOf(other, interface);
        mdns.browserNew(record);
        mdns.resolverFound(record, address, port.value_or(*other.transport.port()), other.id);
    }

    QString id;
    QString name;
    ManualClock &clock;
    FakeSecureStore store;
    LanIdentityService identity{store};
    TrustedDevicesStore trusted{store};
    DaemonFedMdns mdns;
    PeerDiscoveryService discovery{mdns};
    TcpTransportService transport{TcpTransportLimits{
        .firstPort = 0, .lastPort = 0, .listenAddress = QHostAddress(QHostAddress::LocalHost)}};
    NoData data;
    LanSyncService service{{discovery, transport, identity, trusted, data, clock}};
};
