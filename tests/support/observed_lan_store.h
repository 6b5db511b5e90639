#pragma once

#include "core/database/models/activity/activity_model.h"
#include "core/lan_sync/database_lan_snapshot.h"
#include "core/lan_sync/lan_snapshot_source.h"
#include "core/platform/platform_call.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The id of the `index`th of plannerActivitiesOf(device, …).
inline QString plannerActivityId(const QString &device, int index) {
    return device + QStringLiteral("-activity-%1").arg(index, 6, 10, QChar(u'0'));
}

// A planner's worth of activities whose ids say which device made them.
inline QList<ActivityModel> plannerActivitiesOf(const QString &device, int count) {
    QList<ActivityModel> models;
    models.reserve(count);
    const QDateTime base(QDate(2026, 3, 1), QTime(10, 0));
    for (int i = 0; i < count; ++i) {
        ActivityModel model;
        model.id = plannerActivityId(device, i);
        model.title = QStringLiteral("Activity number %1 from %2").arg(i).arg(device);
        model.description = QStringLiteral("Something to do, with a few words of description.");
        model.periodicity = i % 8;
        model.dueDate = base.addDays(i % 90);
        model.dueTime = base.addDays(i % 90).addSecs(3600 * (i % 12));
        model.createdAt = base.addDays(-(i % 400));
        model.updatedAt = base.addSecs(i);
        model.tagIds = {QStringLiteral("tag-%1").arg(i % 20)};
        model.repeatDays = {1, 3, 5};
        model.completedDates = {base.addDays(-1), base.addDays(-2)};
        model.colorValue = 0xFF336699;
        model.version = 1;
        models.append(std::move(model));
    }
    return models;
}

// A reader of the store that counts itself busy while it reads.
class ObservedLanReader final : public LanSnapshotReader {
public:
    ObservedLanReader(std::unique_ptr<LanSnapshotReader> reader, int &busy)
        : m_reader(std::move(reader)), m_busy(busy) {}
    QCoro::Task<Result<std::optional<LanRowBatch>>> next() override {
        ++m_busy;
        auto reading = m_reader->next();
        auto batch = co_await reading;
        --m_busy;
        co_return batch;
    }

private:
    std::unique_ptr<LanSnapshotReader> m_reader;
    int &m_busy;
};

// A SQLite store as LAN sync sees it, noting which of the peer's activities were written and
// whether a read or a write is still under way (the database must outlive those).
class ObservedLanStore final : public LanSnapshotSource {
public:
    explicit ObservedLanStore(DatabaseLanSnapshot &store) : m_store(store) {}
    std::unique_ptr<LanSnapshotReader> readAll(LanHeldThere heldThere = {}) override {
        ++fullReads;
        return std::make_unique<ObservedLanReader>(m_store.readAll(std::move(heldThere)), busy);
    }
    std::unique_ptr<LanSnapshotReader> readChangedSince(quint64 mark, const LanRowIds &also,
                                                        LanHeldThere heldThere) override {
        auto reader = m_store.readChangedSince(mark, also, std::move(heldThere));
        return reader ? std::make_unique<ObservedLanReader>(std::move(reader), busy) : nullptr;
    }
    quint64 changeMark() const override { return m_store.changeMark(); }
    void forgetChangesThrough(quint64 mark) override { m_store.forgetChangesThrough(mark); }
    QCoro::Task<nlohmann::ordered_json> collectAllLocalData() override {
        ++busy;
        auto collecting = m_store.collectAllLocalData();
        nlohmann::ordered_json snapshot = co_await collecting;
        --busy;
        co_return snapshot;
    }
    QCoro::Task<Result<LanApplied>> applyPeerData(nlohmann::ordered_json data) override {
        ++busy;
        if (m_holding) {
            auto holding = platformCall<void>([this](PlatformCallback<void> done) {
                m_held.push_back([done = std::move(done)] { done({}); });
            });
            co_await holding;
        }
        QSet<QString> ids;
        if (data.contains("activities"))
            for (const auto &row : data["activities"])
                ids.insert(QString::fromStdString(row.value("id", std::string())));
        auto applying = m_store.applyPeerData(std::move(data));
        auto applied = co_await applying;
        if (applied) {
            written.unite(ids);
            ++applies;
        }
        --busy;
        co_return applied;
    }

    // Lets every apply that starts meanwhile wait, as a device busy with a long frame does.
    void holdApplies() { m_holding = true; }
    void releaseHeldApplies() {
        m_holding = false;
        for (auto &release : std::exchange(m_held, {}))
            release();
    }
    int heldApplies() const { return int(m_held.size()); }

    QSet<QString> written;
    int applies = 0;
    int busy = 0;
    // Reads of every row: a whole snapshot for a new connection or in answer to a request.
    int fullReads = 0;

private:
    DatabaseLanSnapshot &m_store;
    bool m_holding = false;
    std::vector<std::function<void()>> m_held;
};
