// Two paired devices whose rows are made as the program makes them, through its repositories:
// without versions, stamped by each device's own clock. Whatever order the devices meet in, both
// end with the newest copy of every row, row for row, and no row goes back and forth for ever.
#include "core/api/data_transformer.h"
#include "core/api/sync_queue_manager.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/tags/data/repositories/tags_repository_impl.h"
#include "features/activities/data/repositories/activities_repository_impl.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/knowledge_base/data/repositories/knowledge_repository_impl.h"
#include "lan_test_support.h"
#include "shared/utils/logger.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/stored_lan_device.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <map>

using namespace std::chrono_literals;
using lan_test::run;
using lan_test::waitUntil;

namespace {

const QDate kSeriesStart(2026, 3, 2);
const QDateTime kMadeAt(QDate(2026, 3, 4), QTime(8, 0));

// Whether a repository's write succeeded; what it answers is not needed.
template <typename T>
QCoro::Task<bool> succeeds(QCoro::Task<Result<T>> task) {
    const auto result = co_await task;
    co_return result.has_value();
}

struct Device : StoredLanDevice {
    Device(QString id, QString name, ManualClock &clock, const QTemporaryDir &dir)
        : StoredLanDevice(std::move(id), std::move(name), clock, dir) {
        // Local writes reach LAN sync as in the program: through the sync queue's batches.
        queue.onQueueItemAdded = [this] { service.onLocalChangeQueued(); };
    }

    void start() {
        run(service.start(id, name, SyncMode::lan));
        ASSERT_TRUE(service.isRunning());
        clock.advance(LanSyncService::kBrowseDelay);
    }
    QString publicKey() {
        return run([](LanIdentityService &identity) -> QCoro::Task<QString> {
            auto pair = co_await identity.keyPair();
            co_return QString::fromLatin1(pair.value().publicKey.toBase64());
        }(identity));
    }
    void trusts(Device &other) {
        ASSERT_TRUE(run(trusted.add(
            TrustedDevice{.deviceId = other.id, .name = other.name, .publicKey = other.publicKey()})));
    }

    // Every row of the four tables as this device sends it, by kind and id.
    std::map<QString, std::string> rows() {
        std::map<QString, std::string> all;
        const auto add = [&](const QString &kind, const auto &read, auto toJson) {
            if (const auto stored = run(read()))
                for (const auto &row : *stored)
                    all[kind + u':' + row.id] = toJson(row).dump();
            else
                all[kind] = "unreadable";
        };
        add(
            QStringLiteral("tag"), [&] { return database.tagsDao().getAll(); }, &DataTransformer::tagToJson);
        add(
            QStringLiteral("activity"), [&] { return database.activitiesDao().getAllActivities(); },
            &DataTransformer::activityToJson);
        add(
            QStringLiteral("page"), [&] { return database.knowledgeDao().getAll(); },
            &DataTransformer::knowledgeToJson);
        add(
            QStringLiteral("exception"), [&] { return database.activitiesDao().getAllExceptions(); },
            &DataTransformer::activityExceptionToJson);
        return all;
    }

    Tag tag(const QString &tagId) {
        const QList<Tag> stored = run(tags.getTags()).value();
        for (const Tag &tag : stored)
            if (tag.id() == tagId) return tag;
        ADD_FAILURE() << "no tag " << tagId.toStdString();
        return Tag(Tag::Fields{});
    }
    Activity activity(const QString &activityId) {
        const QList<Activity> stored = run(activities.getActivities()).value();
        for (const Activity &activity : stored)
            if (activity.id() == activityId) return activity;
        ADD_FAILURE() << "no activity " << activityId.toStdString();
        return anActivity().build();
    }
    QList<ActivityException> exceptions() { return run(activities.getExceptions()).value(); }
    std::optional<ActivityException> exception(const QString &exceptionId) {
        for (const ActivityException &exception : exceptions())
            if (exception.id() == exceptionId) return exception;
        return std::nullopt;
    }
    std::optional<KnowledgeItemModel> page(const QString &pageId) {
        const auto stored = run(database.knowledgeDao().getById(pageId));
        return stored ? *stored : std::nullopt;
    }
    QString pageTitle(const QString &pageId) {
        const auto stored = run(database.knowledgeDao().getById(pageId));
        return stored && *stored ? (*stored)->title : QString();
    }

    // What this device's user sees: its tags, activities, pages and occurrence changes.
    void renameTag(const QString &tagId, const QString &name) {
        ASSERT_TRUE(run(succeeds(tags.updateTag(tagId, {.name = name}))));
    }
    void retitleActivity(const QString &activityId, const QString &title) {
        const Activity stored = activity(activityId);
        ASSERT_TRUE(
            run(activities.changeActivity({.before = stored, .after = stored.copyWith({.title = title})})));
    }
    void retitlePage(const QString &pageId, const QString &title) {
        ASSERT_TRUE(run(pages.changeItem(pageId, {.title = title})));
    }
    void retitleOccurrence(const QString &exceptionId, const QString &title) {
        const std::optional<ActivityException> stored = exception(exceptionId);
        ASSERT_TRUE(stored);
        ActivityException::Fields changed = stored->fields();
        changed.overrideTitle = title;
        ASSERT_TRUE(run(activities.changeException({.before = stored, .after = ActivityException(changed)})));
    }

    // This device's reading of the time, which stamps its users' edits.
    ManualClock wallClock{kMadeAt};
    ServerWriteRegistry queueRegistry{clock};
    SyncQueueManager queue{database.activitiesDao(),
                           database.knowledgeDao(),
                           database.syncQueueDao(),
                           database.tagsDao(),
                           database.writeNotifier(),
                           queueRegistry,
                           clock};
    TagsRepositoryImpl tags{database.tagsDao(), wallClock};
    ActivitiesRepositoryImpl activities{database.activitiesDao(), wallClock};
    KnowledgeRepositoryImpl pages{database.knowledgeDao(), wallClock};
};

class LanNewestEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = Logger::installSink([this](const QString &line) { logs.append(line); });
        a.trusts(b);
        b.trusts(a);
    }
    void TearDown() override {
        lan_test::stopAndSettle(60s, a, b);
        Logger::installSink(previousSink);
    }

    // A's user made two rows of each kind, before the devices first met.
    void makeRowsOnA() {
        for (const char *n : {"1", "2"}) {
            const QString tagId = QStringLiteral("tag-") + n;
            ASSERT_TRUE(run(succeeds(a.tags.addTag(Tag({.id = tagId,
                                                        .name = QStringLiteral("Tag ") + n,
                                                        .color = 0xFF336699,
                                                        .createdAt = kMadeAt})))));
            ASSERT_TRUE(run(a.activities.addActivity(anActivity()
                                                         .id(QStringLiteral("activity-") + n)
                                                         .title(QStringLiteral("Activity ") + n)
                                                         .daily()
                                                         .startingOn(kSeriesStart)
                                                         .at(QTime(7, 0))
                                                         .build())));
            ASSERT_TRUE(run(a.pages.addItem(KnowledgeItem({.id = QStringLiteral("page-") + n,
                                                           .title = QStringLiteral("Page ") + n,
                                                           .content = QStringLiteral("first version"),
                                                           .createdAt = kMadeAt}))));
            ASSERT_TRUE(run(a.activities.changeException(
                {.after = anException()
                              .id(QStringLiteral("exception-") + n)
                              .forSeries(QStringLiteral("activity-1"))
                              .on(kSeriesStart.addDays(QString::fromLatin1(n).toInt()))
                              .title(QStringLiteral("Occurrence ") + n)
                              .build()})));
        }
    }
    // A dials B, whose id sorts after its own, once each sees the other.
    void meet() {
        a.sees(b);
        b.sees(a);
    }
    // Lets the devices' timers run (queue batches, updates, redials) until `done` holds.
    bool passTimeUntil(const std::function<bool()> &done) {
        QElapsedTimer sinceStep;
        sinceStep.start();
        return waitUntil([&] {
            if (done()) return true;
            if (sinceStep.elapsed() >= 20) {
                clock.advance(200ms);
                sinceStep.restart();
            }
            return false;
        });
    }
    bool storesMatch() { return a.rows() == b.rows(); }
    // B goes away (its program closed) and A notices.
    void closeB() {
        run(b.service.stop());
        ASSERT_TRUE(waitUntil([&] { return a.service.peerCount() == 0; }));
    }

    QTemporaryDir dir;
    ManualClock clock{kMadeAt};
    Device a{QStringLiteral("a"), QStringLiteral("Laptop"), clock, dir};
    Device b{QStringLiteral("b"), QStringLiteral("Desk"), clock, dir};
    QStringList logs;
    Logger::Sink previousSink;
};

// The issue the users met: one device changed a row while the other was closed, and on meeting
// again each took the other's copy. Each kind, with edits on both sides of different rows.
TEST_F(LanNewestEditTest, EditsMadeWhileApartEndNewestOnBothDevicesRowForRow) {
    makeRowsOnA();
    a.start();
    b.start();
    meet();
    ASSERT_TRUE(passTimeUntil([&] { return b.rows().size() == 8 && storesMatch(); }))
        << logs.join(u'\n').toStdString();
    closeB();

    // A's user edits the first row of each kind, then B's user, later, the second.
    a.wallClock.setNow(kMadeAt.addSecs(60));
    a.renameTag(QStringLiteral("tag-1"), QStringLiteral("Edited on A"));
    a.retitleActivity(QStringLiteral("activity-1"), QStringLiteral("Edited on A"));
    a.retitlePage(QStringLiteral("page-1"), QStringLiteral("Edited on A"));
    a.retitleOccurrence(QStringLiteral("exception-1"), QStringLiteral("Edited on A"));
    b.wallClock.setNow(kMadeAt.addSecs(120));
    b.renameTag(QStringLiteral("tag-2"), QStringLiteral("Edited on B"));
    b.retitleActivity(QStringLiteral("activity-2"), QStringLiteral("Edited on B"));
    b.retitlePage(QStringLiteral("page-2"), QStringLiteral("Edited on B"));
    b.retitleOccurrence(QStringLiteral("exception-2"), QStringLiteral("Edited on B"));

    b.start();
    meet();
    ASSERT_TRUE(passTimeUntil([&] { return a.service.peerCount() == 1 && storesMatch(); }))
        << logs.join(u'\n').toStdString();
    for (Device *device : {&a, &b}) {
        SCOPED_TRACE(device->id.toStdString());
        EXPECT_EQ(device->tag(QStringLiteral("tag-1")).name(), QStringLiteral("Edited on A"));
        EXPECT_EQ(device->tag(QStringLiteral("tag-2")).name(), QStringLiteral("Edited on B"));
        EXPECT_EQ(device->activity(QStringLiteral("activity-1")).title(), QStringLiteral("Edited on A"));
        EXPECT_EQ(device->activity(QStringLiteral("activity-2")).title(), QStringLiteral("Edited on B"));
        EXPECT_EQ(device->pageTitle(QStringLiteral("page-1")), QStringLiteral("Edited on A"));
        EXPECT_EQ(device->pageTitle(QStringLiteral("page-2")), QStringLiteral("Edited on B"));
        EXPECT_EQ(device->exception(QStringLiteral("exception-1"))->overrideTitle(),
                  QStringLiteral("Edited on A"));
        EXPECT_EQ(device->exception(QStringLiteral("exception-2"))->overrideTitle(),
                  QStringLiteral("Edited on B"));
    }
}

// Two devices whose clocks differ by two hours take turns editing each kind of row over a live
// connection, each edit made on the copy the other device sent: both devices end with the last
// edit, whichever device edits first. Stamped by its own clock alone, the slow device's edit would
// be older than the copy it changed, and the fast device would send its own copy back over it.
TEST_F(LanNewestEditTest, AnEditOnACopyFromAClockTwoHoursAheadEndsOnBothDevices) {
    struct Kind {
        const char *name;
        std::function<void(Device &, const QString &id, const QString &text)> edit;
        std::function<QString(Device &, const QString &id)> read;
    };
    const Kind kinds[] = {
        {"tag",
         [](Device &d, const QString &id, const QString &text) {
             d.renameTag(QStringLiteral("tag-") + id, text);
         },
         [](Device &d, const QString &id) { return d.tag(QStringLiteral("tag-") + id).name(); }},
        {"activity",
         [](Device &d, const QString &id, const QString &text) {
             d.retitleActivity(QStringLiteral("activity-") + id, text);
         },
         [](Device &d, const QString &id) { return d.activity(QStringLiteral("activity-") + id).title(); }},
        {"page",
         [](Device &d, const QString &id, const QString &text) {
             d.retitlePage(QStringLiteral("page-") + id, text);
         },
         [](Device &d, const QString &id) { return d.pageTitle(QStringLiteral("page-") + id); }},
        {"occurrence",
         [](Device &d, const QString &id, const QString &text) {
             d.retitleOccurrence(QStringLiteral("exception-") + id, text);
         },
         [](Device &d, const QString &id) {
             const auto exception = d.exception(QStringLiteral("exception-") + id);
             return exception ? exception->overrideTitle().value_or(QString()) : QString();
         }},
    };
    // A's clock runs two hours ahead of B's; A's user made the rows.
    Device &fast = a;
    Device &slow = b;
    fast.wallClock.setNow(kMadeAt.addSecs(2 * 3600));
    makeRowsOnA();
    a.start();
    b.start();
    meet();
    ASSERT_TRUE(passTimeUntil([&] {
        return a.service.peerCount() == 1 && b.rows().size() == 8 && storesMatch();
    })) << logs.join(u'\n').toStdString();

    struct Order {
        const char *name;
        // The rows "1" or "2" of each kind.
        QString row;
        std::array<Device *, 2> editors;
    };
    const Order orders[] = {{"fast_first_then_slow", QStringLiteral("1"), {&fast, &slow}},
                            {"slow_first_then_fast", QStringLiteral("2"), {&slow, &fast}}};
    for (const Order &order : orders) {
        for (Device *editor : order.editors) {
            SCOPED_TRACE(std::string(order.name) + ", edited on " + editor->id.toStdString());
            // A minute passes on both clocks.
            for (Device *device : {&a, &b})
                device->wallClock.setNow(device->wallClock.now().addSecs(60));
            const QString text = QStringLiteral("Edited on ") + editor->name;
            for (const Kind &kind : kinds)
                kind.edit(*editor, order.row, text);
            const bool bothHoldIt = passTimeUntil([&] {
                for (const Kind &kind : kinds)
                    for (Device *device : {&a, &b})
                        if (kind.read(*device, order.row) != text) return false;
                return storesMatch();
            });
            for (const Kind &kind : kinds)
                for (Device *device : {&a, &b})
                    EXPECT_EQ(kind.read(*device, order.row).toStdString(), text.toStdString())
                        << kind.name << " on " << device->id.toStdString();
            ASSERT_TRUE(bothHoldIt) << logs.join(u'\n').toStdString();
        }
    }
}

// Two devices change one row at once, before either hears of the other's change, and the clock of
// one is behind: its change is stamped before the other's, so the other keeps its own and sends it
// back, once.
TEST_F(LanNewestEditTest, OfTwoChangesMadeAtOnceTheOlderIsAnsweredWithTheNewerRowOnce) {
    makeRowsOnA();
    a.start();
    b.start();
    meet();
    ASSERT_TRUE(passTimeUntil([&] {
        return a.service.peerCount() == 1 && b.rows().size() == 8 && storesMatch();
    })) << logs.join(u'\n').toStdString();
    test_support::processPendingEvents();
    const int appliesOnA = a.data.applies, appliesOnB = b.data.applies;

    // A's clock is five minutes behind B's: its change, made at the same moment, is stamped before
    // B's. No time passes between the two, so neither update has left.
    b.wallClock.setNow(kMadeAt.addSecs(600));
    b.retitlePage(QStringLiteral("page-1"), QStringLiteral("Newer, from B"));
    a.wallClock.setNow(kMadeAt.addSecs(300));
    a.retitlePage(QStringLiteral("page-1"), QStringLiteral("Older, from A"));
    ASSERT_TRUE(passTimeUntil([&] {
        return b.data.applies > appliesOnB && a.pageTitle(QStringLiteral("page-1")) == u"Newer, from B" &&
               storesMatch();
    })) << logs.join(u'\n').toStdString();
    EXPECT_EQ(b.pageTitle(QStringLiteral("page-1")), QStringLiteral("Newer, from B"));

    // Then quiet: each update, B's answer (unless its own update carried the row already), and
    // nothing more however long they stay connected.
    for (int i = 0; i < 20; ++i) {
        clock.advance(LanSyncService::kBroadcastDelay);
        test_support::processPendingEvents();
        waitUntil([] { return false; }, 10ms);
    }
    EXPECT_EQ(b.data.applies, appliesOnB + 1);
    EXPECT_GE(a.data.applies, appliesOnA + 1);
    EXPECT_LE(a.data.applies, appliesOnA + 2);
    EXPECT_TRUE(storesMatch());
}

// An occurrence's own changes taken away on one device stay away on both, however the devices
// meet again: the occurrence shows as its series makes it.
TEST_F(LanNewestEditTest, ARemovedOccurrenceChangeStaysRemovedOnBothDevices) {
    makeRowsOnA();
    a.start();
    b.start();
    meet();
    ASSERT_TRUE(passTimeUntil([&] { return b.rows().size() == 8 && storesMatch(); }))
        << logs.join(u'\n').toStdString();
    closeB();

    a.wallClock.setNow(kMadeAt.addSecs(60));
    ASSERT_TRUE(run(a.activities.deleteException(QStringLiteral("exception-1"))));
    b.start();
    meet();
    ASSERT_TRUE(passTimeUntil([&] { return a.service.peerCount() == 1 && storesMatch(); }))
        << logs.join(u'\n').toStdString();
    const QDate day = kSeriesStart.addDays(1);
    for (Device *device : {&a, &b}) {
        SCOPED_TRACE(device->id.toStdString());
        const QList<ActivityException> exceptions = device->exceptions();
        EXPECT_FALSE(device->exception(QStringLiteral("exception-1")));
        EXPECT_TRUE(device->exception(QStringLiteral("exception-2")));
        const Activity series = device->activity(QStringLiteral("activity-1"));
        EXPECT_FALSE(ActivityExceptionList::findForActivity(exceptions, series, day));
        EXPECT_EQ(ActivityExceptionList::applyExceptionTo(exceptions, series, day).title(), series.title());
    }
}

// Undoing a deletion that has crossed already: the same page made live again does not reach the
// other device, which keeps its deletion and sends it back; a copy under a new id does, with the
// sub-page deleted along with it, and the text byte for byte.
TEST_F(LanNewestEditTest, APageBroughtBackAsACopyReachesTheDeviceHoldingItsDeletion) {
    const KnowledgeItem rowPage(
        {.id = QStringLiteral("row-page"),
         .title = QStringLiteral("Renew the passport"),
         .content =
             QStringLiteral(R"({"blocks":[{"type":"text","id":"t","text":"This week"},)"
                            R"({"type":"page_ref","id":"s","pageId":"sub","cachedTitle":"Documents"}]})"),
         .parentId = QStringLiteral("owner"),
         .createdAt = kMadeAt});
    ASSERT_TRUE(run(a.pages.addItem(KnowledgeItem(
        {.id = QStringLiteral("owner"), .title = QStringLiteral("Errands"), .createdAt = kMadeAt}))));
    ASSERT_TRUE(run(a.pages.addItem(rowPage)));
    ASSERT_TRUE(run(a.pages.addItem(KnowledgeItem({.id = QStringLiteral("sub"),
                                                   .title = QStringLiteral("Documents"),
                                                   .content = QStringLiteral("Photo, old passport"),
                                                   .parentId = QStringLiteral("row-page"),
                                                   .createdAt = kMadeAt}))));
    a.start();
    b.start();
    meet();
    ASSERT_TRUE(passTimeUntil([&] { return b.rows().size() == 3 && storesMatch(); }))
        << logs.join(u'\n').toStdString();
    a.wallClock.setNow(kMadeAt.addSecs(60));
    ASSERT_TRUE(run(a.pages.deleteItem(QStringLiteral("row-page"))));
    ASSERT_TRUE(passTimeUntil([&] { return b.page(QStringLiteral("sub"))->isDeleted && storesMatch(); }));

    a.wallClock.setNow(kMadeAt.addSecs(120));
    ASSERT_TRUE(run(a.pages.addItem(rowPage)));
    ASSERT_FALSE(a.page(QStringLiteral("row-page"))->isDeleted);
    ASSERT_TRUE(passTimeUntil([&] { return storesMatch(); })) << logs.join(u'\n').toStdString();
    EXPECT_TRUE(a.page(QStringLiteral("row-page"))->isDeleted) << "B's deletion wins on A too";

    a.wallClock.setNow(kMadeAt.addSecs(180));
    ASSERT_TRUE(run(a.pages.restorePagesAsCopies({{QStringLiteral("row-page"), QStringLiteral("copy")}})));
    ASSERT_TRUE(passTimeUntil([&] { return b.page(QStringLiteral("copy")) && storesMatch(); }))
        << logs.join(u'\n').toStdString();
    for (Device *device : {&a, &b}) {
        SCOPED_TRACE(device->id.toStdString());
        const auto copy = device->page(QStringLiteral("copy"));
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->isDeleted);
        EXPECT_EQ(copy->parentId, QStringLiteral("owner"));
        std::optional<KnowledgeItemModel> subCopy;
        const auto rows = run(device->database.knowledgeDao().getAll());
        for (const KnowledgeItemModel &row : rows.value())
            if (row.parentId == QStringLiteral("copy")) subCopy = row;
        ASSERT_TRUE(subCopy);
        EXPECT_FALSE(subCopy->isDeleted);
        EXPECT_EQ(subCopy->content, QStringLiteral("Photo, old passport"));
        EXPECT_EQ(copy->content,
                  rowPage.content().value_or(QString()).replace(u"\"sub\""_qs, u'"' + subCopy->id + u'"'));
        EXPECT_TRUE(device->page(QStringLiteral("row-page"))->isDeleted);
        EXPECT_TRUE(device->page(QStringLiteral("sub"))->isDeleted);
    }
}

} // namespace
