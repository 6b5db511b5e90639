#pragma once

#include "core/database/daos/activities_dao.h"
#include "support/stored_lan_device.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// A forwarding proxy on loopback standing for the network between two devices. Stalled, it passes
// no byte either way and closes nothing; a dial across it fails at once, as one across a dead
// link would. A side closed meanwhile is closed on the other side once the link is back. The
// dialling side's bytes can also be metered out, for a link that crawls.
class StallingLink {
public:
    // Listens on a free loopback port, or the one given (port() is 0 when it could not), and
    // forwards to `target` on 127.0.0.1.
    explicit StallingLink(quint16 target, const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                          quint16 port = 0)
        : m_target(target) {
        m_server.listen(address, port);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *near = m_server.nextPendingConnection())
                accept(near);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Connections that reached the link so far, those refused while it was stalled included.
    int dials() const { return m_dials; }
    void stall() { m_stalled = true; }
    // The network it stands for went away: what crossed it is cut off at once, and it stays
    // stalled.
    void cut() {
        m_stalled = true;
        for (const auto &pair : m_pairs)
            for (QTcpSocket *side : {pair->near.data(), pair->far.data()})
                if (side) side->abort();
    }
    void resume() {
        m_stalled = false;
        pumpAll();
    }
    // From now on the dialling side's bytes pass only as `allow` lets them; none lifts the meter.
    void meter(std::optional<qint64> allowance) {
        m_allowance = allowance;
        pumpAll();
    }
    void allow(qint64 bytes) { meter(m_allowance.value_or(0) + bytes); }

private:
    struct Pair {
        QPointer<QTcpSocket> near;
        QPointer<QTcpSocket> far;
        bool nearClosed = false;
        bool farClosed = false;
    };
    void accept(QTcpSocket *near) {
        ++m_dials;
        if (m_stalled) {
            near->abort();
            near->deleteLater();
            return;
        }
        auto pair = std::make_shared<Pair>();
        pair->near = near;
        pair->far = new QTcpSocket(&m_server);
        for (QTcpSocket *side : {pair->near.data(), pair->far.data()}) {
            QObject::connect(side, &QTcpSocket::readyRead, &m_server, [this, pair] { pump(*pair); });
            QObject::connect(side, &QTcpSocket::disconnected, &m_server, [this, pair, side] {
                (side == pair->near ? pair->nearClosed : pair->farClosed) = true;
                pump(*pair);
            });
        }
        pair->far->connectToHost(QHostAddress::LocalHost, m_target);
        m_pairs.push_back(pair);
    }
    void pumpAll() {
        for (const auto &pair : m_pairs)
            pump(*pair);
    }
    void pump(Pair &pair) {
        if (m_stalled || !pair.near || !pair.far) return;
        qint64 forward = pair.near->bytesAvailable();
        if (m_allowance) forward = std::min(forward, *m_allowance);
        if (forward > 0) {
            pair.far->write(pair.near->read(forward));
            if (m_allowance) *m_allowance -= forward;
        }
        if (pair.far->bytesAvailable() > 0) pair.near->write(pair.far->readAll());
        if (pair.nearClosed && pair.near->bytesAvailable() == 0) pair.far->disconnectFromHost();
        if (pair.farClosed) pair.near->disconnectFromHost();
    }

    quint16 m_target;
    QTcpServer m_server;
    std::vector<std::shared_ptr<Pair>> m_pairs;
    bool m_stalled = false;
    std::optional<qint64> m_allowance;
    int m_dials = 0;
};

// A stored device whose user edits its own activities, for following an edit to the other device.
// Each task is awaited by the caller's own runner.
struct LinkedLanDevice : StoredLanDevice {
    using StoredLanDevice::StoredLanDevice;

    QCoro::Task<> start() {
        auto starting = service.start(id, name, SyncMode::lan);
        co_await starting;
        countSealedFrames();
    }
    QCoro::Task<QString> publicKey() {
        auto loading = identity.keyPair();
        auto pair = co_await loading;
        co_return pair ? QString::fromLatin1(pair->publicKey.toBase64()) : QString();
    }
    // Trusts the other device's key, as a pairing in the past would have left it.
    QCoro::Task<bool> trusts(LinkedLanDevice &other) {
        auto loading = other.publicKey();
        const QString key = co_await loading;
        auto adding = trusted.add(TrustedDevice{.deviceId = other.id, .name = other.name, .publicKey = key});
        auto added = co_await adding;
        co_return bool(added);
    }
    // The id of the `index`th activity this device made (madeActivities).
    QString activityId(int index) const { return plannerActivityId(id, index); }
    // Gives one of its activities a new title (and description), as its user would, and tells LAN
    // sync of the change; false when there is no such row or the write fails.
    QCoro::Task<bool> edit(QString activityId, QString title,
                           std::optional<QString> description = std::nullopt) {
        auto reading = database.activitiesDao().getActivity(activityId);
        auto stored = co_await reading;
        if (!stored || !*stored) co_return false;
        ActivityModel model = **stored;
        model.title = std::move(title);
        if (description) model.description = std::move(*description);
        model.version = model.version.value_or(1) + 1;
        model.updatedAt = clock.now();
        auto writing = database.activitiesDao().putActivity(std::move(model));
        auto written = co_await writing;
        if (!written) co_return false;
        service.onLocalChangeQueued();
        co_return true;
    }
    QCoro::Task<QString> titleOf(QString activityId) {
        auto reading = database.activitiesDao().getActivity(activityId);
        auto stored = co_await reading;
        co_return stored &&*stored ? (*stored)->title : QString();
    }
};

// A second of a clock shared with real sockets, with what its timers start let run: seals and
// opens in workers, and bytes over loopback. Nothing on the other side is waited for; a link is
// found dead only after seconds without a sign, so a keep-alive still on its way is no alarm.
inline void passSecond(ManualClock &clock) {
    clock.advance(std::chrono::seconds(1));
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThreadPool::globalInstance()->waitForDone();
    }
}
