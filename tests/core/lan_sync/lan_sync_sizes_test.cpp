// Two paired devices at the sizes people keep: a change to a store of 10,000 activities goes as
// the rows it changed, and a store with pictures far over one message's limit crosses whole, but
// for a row that alone passes it, which is named instead.
#include "core/api/data_transformer.h"
#include "core/api/sync_queue_manager.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "lan_test_support.h"
#include "shared/utils/logger.h"
#include "support/stored_lan_device.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <map>

using namespace std::chrono_literals;
using lan_test::run;
using lan_test::waitUntil;

namespace {

using Json = nlohmann::ordered_json;

constexpr int kActivities = 10'000;
// Sealing, decoding and applying tens of megabytes under a sanitizer on a loaded machine: a
// guard against a hang, not a timing check.
constexpr auto kDataTimeout = 10min;
constexpr qsizetype kPictureBytes = 5 * 1024 * 1024;

struct Device : StoredLanDevice {
    Device(QString id, QString name, ManualClock &clock, const QTemporaryDir &dir)
        : StoredLanDevice(std::move(id), std::move(name), clock, dir) {
        // Local writes reach LAN sync as in the program: through the sync queue's batches.
        queue.onQueueItemAdded = [this] {
            ++batches;
            service.onLocalChangeQueued();
        };
    }

    void fill() {
        ASSERT_TRUE(
            run(database.activitiesDao().putAllActivities(madeActivities(kActivities)), kDataTimeout));
    }
    void start() {
        run(service.start(id, name, SyncMode::lan));
        ASSERT_TRUE(service.isRunning());
        countSealedFrames();
        clock.advance(LanSyncService::kBrowseDelay);
        // The sealed frames this side takes in, by the size of their text.
        transport.onMessage = [handle = transport.onMessage, this](TcpMessage frame, QString connection) {
            if (frame.type == u"enc")
                received.push_back(qsizetype(frame.payload.value("ct", std::string()).size()));
            return handle(std::move(frame), std::move(connection));
        };
    }
    // A page holding `pictures` pictures of the largest size; the hash of its content.
    QByteArray addPicturePage(const QString &pageId, const QString &title, int pictures) {
        QRandomGenerator random(quint32(qHash(pageId)));
        QString content = QStringLiteral(R"({"version":1,"blocks":[)");
        for (int i = 0; i < pictures; ++i) {
            QByteArray picture(kPictureBytes, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(picture.data()), kPictureBytes / 4);
            content += QStringLiteral(R"(%1{"type":"image","id":"%2-%3","data":"%4"})")
                           .arg(i == 0 ? "" : ",", pageId)
                           .arg(i)
                           .arg(QString::fromLatin1(picture.toBase64()));
        }
        content += QStringLiteral("]}");
        KnowledgeItemModel page;
        page.id = pageId;
        page.title = title;
        page.content = content;
        page.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
        page.updatedAt = page.createdAt;
        page.version = 1;
        EXPECT_TRUE(run(database.knowledgeDao().put(page), kDataTimeout));
        return QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha256);
    }
    std::optional<KnowledgeItemModel> page(const QString &pageId) {
        auto stored = run(database.knowledgeDao().getById(pageId), kDataTimeout);
        return stored ? *stored : std::nullopt;
    }
    // Every activity as the wire writes it, by id.
    std::map<QString, std::string> activities() {
        std::map<QString, std::string> rows;
        if (auto stored = run(database.activitiesDao().getAllActivities(), kDataTimeout))
            for (const ActivityModel &row : *stored)
                rows[row.id] = DataTransformer::activityToJson(row).dump();
        return rows;
    }
    std::optional<ActivityModel> activity(const QString &activityId) {
        auto stored = run(database.activitiesDao().getActivity(activityId), kDataTimeout);
        return stored ? *stored : std::nullopt;
    }
    // Stored as the activities page stores an edit: a newer version, stamped now.
    void edit(const QString &activityId, const std::function<void(ActivityModel &)> &change) {
        std::optional<ActivityModel> row = activity(activityId);
        ASSERT_TRUE(row);
        change(*row);
        row->version = row->version.value_or(1) + 1;
        row->updatedAt = clock.now();
        ASSERT_TRUE(run(database.activitiesDao().putActivity(*row), kDataTimeout));
    }

    std::vector<qsizetype> received;
    ServerWriteRegistry queueRegistry{clock};
    SyncQueueManager queue{database.activitiesDao(),
                           database.knowledgeDao(),
                           database.syncQueueDao(),
                           database.tagsDao(),
                           database.writeNotifier(),
                           queueRegistry,
                           clock};
    int batches = 0;
};

class LanSyncSizesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = Logger::installSink([this](const QString &line) { logs.append(line); });
    }
    void TearDown() override {
        lan_test::stopAndSettle(kDataTimeout, a, b);
        Logger::installSink(previousSink);
    }
    void start() {
        a.start();
        b.start();
        a.sees(b);
        b.sees(a);
    }
    // Pairs the two, the user of `first` confirming first; or both at once.
    void pair(Device *first) {
        auto onB = run(b.service.startPairing(a.id));
        auto onA = run(a.service.startPairing(b.id));
        ASSERT_TRUE(onA && onB);
        if (!first) {
            std::optional<bool> confirmedOnA, confirmedOnB;
            auto confirmingOnA = test_support::awaitInto(a.service.confirmPairing(*onA), confirmedOnA);
            auto confirmingOnB = test_support::awaitInto(b.service.confirmPairing(*onB), confirmedOnB);
            ASSERT_TRUE(waitUntil([&] { return confirmedOnA && confirmedOnB; }, kDataTimeout));
            return;
        }
        Device &second = first == &a ? b : a;
        ASSERT_TRUE(run(first->service.confirmPairing(first == &a ? *onA : *onB), kDataTimeout));
        ASSERT_TRUE(waitUntil([&] { return second.sealedHandled() >= 1; }, kDataTimeout));
        ASSERT_TRUE(run(second.service.confirmPairing(first == &a ? *onB : *onA), kDataTimeout));
    }
    void expectBothHoldEveryActivity() {
        ASSERT_TRUE(waitUntil([&] { return a.holdsAllOf(b) && b.holdsAllOf(a); }, kDataTimeout))
            << logs.join(u'\n').toStdString();
    }
    // B's store matches A's row for row, once `arrived` says B has the change.
    void expectTheChangeCrosses(const std::function<bool()> &arrived) {
        // The queue stores its batch a moment after the last write, and LAN sync sends 500 ms later.
        test_support::processPendingEvents();
        const int batches = a.batches;
        clock.advance(SyncQueueManager::kBatchDelay);
        ASSERT_TRUE(waitUntil([&] { return a.batches > batches; }));
        clock.advance(LanSyncService::kBroadcastDelay);
        ASSERT_TRUE(waitUntil(arrived, kDataTimeout)) << logs.join(u'\n').toStdString();
        EXPECT_EQ(a.activities(), b.activities());
    }
    qsizetype receivedBytes(const Device &device) const {
        qsizetype bytes = 0;
        for (qsizetype frame : device.received)
            bytes += frame;
        return bytes;
    }

    QTemporaryDir dir;
    ManualClock clock;
    Device a{QStringLiteral("a"), QStringLiteral("Laptop"), clock, dir};
    Device b{QStringLiteral("b"), QStringLiteral("Desk"), clock, dir};
    QStringList logs;
    Logger::Sink previousSink;
};

TEST_F(LanSyncSizesTest, AChangeGoesAsTheRowsItChangedAndTheStoresMatchRowForRow) {
    a.fill();
    b.fill();
    start();
    // A's user first: A's last snapshot, in answer to B's request, ends with the last of its
    // activities, so nothing is under way once B holds them.
    pair(&a);
    expectBothHoldEveryActivity();
    // B has had A's whole store: several messages, none larger than about a megabyte of text.
    ASSERT_GT(b.received.size(), 8u);
    EXPECT_LE(*std::ranges::max_element(b.received), 2 * LanSyncService::kSnapshotMessageBytes);

    const QString own = QStringLiteral("a-activity-000007"), peers = QStringLiteral("b-activity-000042");
    struct Step {
        const char *name;
        std::function<void()> change;
        std::function<bool()> arrived;
        qsizetype mostBytes;
    };
    const Step kSteps[] = {
        {"an edit of its own row",
         [&] { a.edit(own, [](ActivityModel &row) { row.title = QStringLiteral("Renamed"); }); },
         [&] { return b.activity(own)->title == u"Renamed"; }, 4 * 1024},
        {"an edit of a row that came from the peer",
         [&] { a.edit(peers, [](ActivityModel &row) { row.description = QStringLiteral("Noted"); }); },
         [&] { return b.activity(peers)->description == u"Noted"; }, 4 * 1024},
        {"a deletion", [&] { a.edit(own, [](ActivityModel &row) { row.isDeleted = true; }); },
         [&] { return b.activity(own)->isDeleted; }, 4 * 1024},
        {"a burst of 50 edits",
         [&] {
             for (int i = 0; i < 50; ++i)
                 a.edit(QStringLiteral("a-activity-%1").arg(1000 + i, 6, 10, QChar(u'0')),
                        [i](ActivityModel &row) { row.title = QStringLiteral("Burst %1").arg(i); });
         },
         [&] { return b.activity(QStringLiteral("a-activity-001049"))->title == u"Burst 49"; }, 96 * 1024},
    };
    for (const Step &step : kSteps) {
        SCOPED_TRACE(step.name);
        clock.advance(1s);
        b.received.clear();
        step.change();
        expectTheChangeCrosses(step.arrived);
        EXPECT_LE(receivedBytes(b), step.mostBytes) << "not the whole store";
    }
    EXPECT_EQ(logs.filter(QStringLiteral("Dropping connection")).size(), 0);
}

enum class Confirming { aFirst, bFirst };

class LanSyncPicturesTest : public LanSyncSizesTest, public ::testing::WithParamInterface<Confirming> {};

// A: 10,000 activities, twelve pages with a picture of the largest size each (about 85 MB), and
// an album of five such pictures, more than one message may carry. B: 10,000 activities.
TEST_P(LanSyncPicturesTest, EveryRowAndPictureCrossesButAnAlbumTooLargeIsNamed) {
    a.fill();
    b.fill();
    std::map<QString, QByteArray> pictures;
    for (int i = 0; i < 12; ++i) {
        const QString pageId = QStringLiteral("a-page-%1").arg(i);
        pictures[pageId] = a.addPicturePage(pageId, QStringLiteral("Page %1").arg(i), 1);
    }
    a.addPicturePage(QStringLiteral("a-album"), QStringLiteral("Holiday album"), 5);
    start();
    pair(GetParam() == Confirming::aFirst ? &a : &b);
    expectBothHoldEveryActivity();
    // The pages are A's last rows: with them, A's snapshot has arrived whole.
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::ranges::all_of(pictures,
                                       [&](const auto &entry) { return b.page(entry.first).has_value(); });
        },
        kDataTimeout));
    for (const auto &[pageId, hash] : pictures) {
        SCOPED_TRACE(pageId.toStdString());
        const std::optional<KnowledgeItemModel> page = b.page(pageId);
        ASSERT_TRUE(page);
        EXPECT_EQ(QCryptographicHash::hash(page->content.toUtf8(), QCryptographicHash::Sha256), hash);
    }
    EXPECT_FALSE(b.page(QStringLiteral("a-album")));
    ASSERT_EQ(a.service.unsentRows().size(), 1);
    EXPECT_EQ(a.service.unsentRows().front().label, QStringLiteral("Holiday album"));
    EXPECT_EQ(a.service.unsentRows().front().kind, LanRowKind::knowledge);
    EXPECT_LE(*std::ranges::max_element(b.received), a.transport.largeFrameLimit());

    // Then an edit crosses as ever.
    b.received.clear();
    a.edit(QStringLiteral("a-activity-000001"),
           [](ActivityModel &row) { row.title = QStringLiteral("After"); });
    expectTheChangeCrosses(
        [&] { return b.activity(QStringLiteral("a-activity-000001"))->title == u"After"; });
    EXPECT_LE(receivedBytes(b), 4 * 1024);
    EXPECT_EQ(logs.filter(QStringLiteral("Frame too large")).size(), 0);
    EXPECT_EQ(logs.filter(QStringLiteral("Dropping connection")).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, LanSyncPicturesTest,
                         ::testing::Values(Confirming::aFirst, Confirming::bFirst), [](const auto &info) {
                             return std::string(info.param == Confirming::aFirst ? "AConfirmsFirst"
                                                                                 : "BConfirmsFirst");
                         });

} // namespace
