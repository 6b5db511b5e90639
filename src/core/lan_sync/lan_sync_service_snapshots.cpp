// The snapshots a trusted connection is sent: every row or the rows changed since the peer's last
// one, packed into sealed messages of bounded size, one message at a time as the socket drains.
#include "core/lan_sync/lan_sync_service.h"

#include "core/async/detached.h"
#include "core/lan_sync/lan_snapshot_packer.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/lan_sync/lan_sync_service_internal.h"
#include "core/lan_sync/tcp_transport_service.h"
#include "core/platform/platform_call.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

// Every awaited task is made into a named local first: g++ 12 mishandles temporaries (such as
// by-value arguments) inside a co_await expression.

namespace {

using Json = nlohmann::ordered_json;

// "kind:id": what names a row among the echoes and the rows left unsent.
QString rowKey(LanRowKind kind, const QString &id) {
    return QString::number(int(kind)) + u':' + id;
}

} // namespace

using lan_sync_service_internal::lanLog;

qsizetype LanSyncService::largestPlaintext() const {
    // {"type":"enc","payload":{"n":"<16>","ct":"<Base64>","m":"<24>"}} and the line feed.
    constexpr qsizetype kFrameAround = 48 + 16 + 24 + 1;
    return (m_.transport.largeFrameLimit() - kFrameAround) / 4 * 3;
}

void LanSyncService::sendSnapshot(const QString &connectionId, Outgoing what) {
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end()) return;
    // A peer whose user has not confirmed drops what it is sent; it gets the whole store as the
    // pairing completes.
    if (awaitsPeer(connectionId) && !m_previousReleasePairing) return;
    Outbox &outbox = entry->second.outbox;
    if (what == Outgoing::update) {
        outbox.updateWanted = true;
    } else {
        outbox.fullWanted = true;
        outbox.requestAfterFull = outbox.requestAfterFull || what == Outgoing::fullThenRequest;
    }
    if (std::exchange(outbox.sending, true)) return;
    startDetached(pumpSnapshots(connectionId, entry->second.serial), lanLog());
}

QCoro::Task<> LanSyncService::pumpSnapshots(QString connectionId, quint64 serial) {
    const auto self = m_lifetime.watch();
    const auto outboxOf = [this, connectionId, serial]() -> Outbox * {
        auto entry = m_sessions.find(connectionId);
        return entry != m_sessions.end() && entry->second.serial == serial ? &entry->second.outbox : nullptr;
    };
    for (Outbox *outbox = outboxOf(); outbox; outbox = self ? outboxOf() : nullptr) {
        if (!outbox->fullWanted && !outbox->updateWanted) {
            outbox->sending = false;
            co_return;
        }
        if (!outbox->fullWanted) {
            // Writes are announced from the event loop: those made before now reach the journal
            // before it is read.
            auto turn = platformCall<void>([](PlatformCallback<void> done) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [done] { done({}); }, Qt::QueuedConnection);
            });
            co_await turn;
            if (!self || !(outbox = outboxOf())) co_return;
            if (!outbox->fullWanted && !outbox->updateWanted) continue;
        }
        const bool full = outbox->fullWanted;
        const bool request = full && std::exchange(outbox->requestAfterFull, false);
        outbox->fullWanted = outbox->updateWanted = false;
        const quint64 mark = m_.data.changeMark();
        // A peer that may have missed something gets every row, as after a full request; every
        // row holds the rows kept here too.
        const LanRowIds keptHere = std::exchange(outbox->keptHere, {});
        std::unique_ptr<LanSnapshotReader> reader =
            !full && outbox->sentThrough
                ? m_.data.readChangedSince(*outbox->sentThrough, keptHere, heldBy(connectionId))
                : nullptr;
        const bool everyRow = !reader;
        if (everyRow) {
            reader = m_.data.readAll(heldBy(connectionId));
            outbox->sentThrough.reset();
            outbox->readingFrom = mark;
        }
        auto sending =
            sendRows(connectionId, full ? QStringLiteral("sync_full") : QStringLiteral("sync_update"),
                     std::move(reader), everyRow);
        const bool sent = co_await sending;
        if (!self || !(outbox = outboxOf())) co_return;
        outbox->readingFrom.reset();
        if (sent)
            outbox->sentThrough = std::max(mark, outbox->sentThrough.value_or(0));
        else
            outbox->sentThrough.reset();
        forgetSentChanges();
        if (request) {
            auto requesting = sendEncrypted(connectionId, QStringLiteral("sync_request"), std::nullopt);
            co_await requesting;
        }
    }
}

QCoro::Task<bool> LanSyncService::sendRows(QString connectionId, QString type,
                                           std::unique_ptr<LanSnapshotReader> reader, bool everyRow) {
    const auto self = m_lifetime.watch();
    const qsizetype largest = largestPlaintext();
    LanSnapshotPacker packer(type.toStdString(), kSnapshotMessageBytes);
    QHash<QString, UnsentRow> unsent;
    QSet<QString> packed;
    for (;;) {
        auto reading = reader->next();
        auto batch = co_await reading;
        if (!self) co_return false;
        if (!batch) {
            lanLog().error(u"Failed to read the local data for a paired device", batch.error().message());
            co_return false;
        }
        if (!*batch) break;
        const LanRowKind kind = (*batch)->kind;
        auto entry = m_sessions.find(connectionId);
        if (entry == m_sessions.end()) co_return false;
        QHash<QString, QByteArray> &echoes = entry->second.echoes[size_t(kind)];
        for (LanRow &row : (*batch)->rows) {
            const QString key = rowKey(kind, row.id);
            // The peer has this very write: it sent it. A later write here goes as any other.
            if (auto echo = echoes.find(row.id); echo != echoes.end()) {
                if (*echo == row.stamp) continue;
                echoes.erase(echo);
            }
            if (packer.soleRowSize(kind, row.json.size()) > largest) {
                unsent.insert(key, UnsentRow{.kind = kind, .id = row.id, .label = row.label});
                continue;
            }
            if (m_unsent.contains(key)) packed.insert(key);
            auto message = packer.add(kind, std::exchange(row.json, QByteArray()));
            if (!message) continue;
            auto sending = sendPlaintext(connectionId, std::move(*message));
            if (!co_await sending) co_return false;
        }
    }
    if (auto message = packer.finish()) {
        auto sending = sendPlaintext(connectionId, std::move(*message));
        if (!co_await sending) co_return false;
    }
    if (!self) co_return false;
    // A full read finds every row too large; a read of changes only those it passed.
    const QHash<QString, UnsentRow> before = m_unsent;
    if (everyRow) m_unsent.clear();
    for (const QString &key : packed)
        m_unsent.remove(key);
    m_unsent.insert(unsent);
    for (auto row = unsent.cbegin(); row != unsent.cend(); ++row)
        if (!before.contains(row.key()))
            lanLog().error(QStringLiteral("A row is too large to send to paired devices: ") + row->id);
    if (m_unsent != before && onPeersChanged) onPeersChanged();
    co_return true;
}

LanHeldThere LanSyncService::heldBy(const QString &connectionId) {
    return [this, connectionId, self = m_lifetime.watch()]() -> LanRowStamps {
        if (!self) return {};
        auto entry = m_sessions.find(connectionId);
        return entry == m_sessions.end() ? LanRowStamps() : entry->second.echoes;
    };
}

void LanSyncService::noteEchoes(const QString &connectionId, const Json &snapshot) {
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end()) return;
    for (LanRowKind kind : LanSnapshotPacker::kKinds) {
        auto list = snapshot.find(LanSnapshotPacker::listName(kind));
        if (list == snapshot.end() || !list->is_array()) continue;
        for (const Json &row : *list) {
            auto id = row.is_object() ? row.find("id") : row.end();
            if (id == row.end() || !id->is_string()) continue;
            entry->second.echoes[size_t(kind)].insert(QString::fromStdString(id->get<std::string>()),
                                                      lanRowStamp(row));
        }
    }
}

void LanSyncService::sendBack(const QString &connectionId, const LanRowIds &keptHere) {
    auto entry = m_sessions.find(connectionId);
    if (entry == m_sessions.end()) return;
    Entry &session = entry->second;
    bool owed = false;
    for (size_t kind = 0; kind < keptHere.size(); ++kind) {
        for (const QString &id : keptHere[kind]) {
            // Two devices that disagree on which copy is newer (their clocks read in different
            // zones) would otherwise answer each other for ever.
            const QString key = rowKey(LanSnapshotPacker::kKinds[kind], id);
            const QByteArray theirs = session.echoes[kind].value(id);
            if (auto answered = session.answered.find(key);
                answered != session.answered.end() && *answered == theirs)
                continue;
            session.answered.insert(key, theirs);
            session.outbox.keptHere[kind].append(id);
            owed = true;
        }
    }
    if (owed) sendSnapshot(connectionId, Outgoing::update);
}

void LanSyncService::forgetSentChanges() {
    // The journal keeps only what some connection is still owed.
    quint64 owed = m_.data.changeMark();
    for (const auto &[connectionId, entry] : m_sessions) {
        const Outbox &outbox = entry.outbox;
        if (outbox.sentThrough) owed = std::min(owed, *outbox.sentThrough);
        if (outbox.readingFrom) owed = std::min(owed, *outbox.readingFrom);
    }
    m_.data.forgetChangesThrough(owed);
}

void LanSyncService::broadcastLocalChanges() {
    if (m_connectedPeers.isEmpty()) return;
    for (const QString &connectionId : m_deviceConnections.values()) {
        LanSession *session = sessionAt(connectionId);
        if (session && session->isEstablished() && session->isTrusted())
            sendSnapshot(connectionId, Outgoing::update);
    }
}

QList<LanSyncService::UnsentRow> LanSyncService::unsentRows() const {
    QList<UnsentRow> rows = m_unsent.values();
    std::ranges::sort(rows, [](const UnsentRow &a, const UnsentRow &b) {
        return std::pair(int(a.kind), a.label) < std::pair(int(b.kind), b.label);
    });
    return rows;
}
