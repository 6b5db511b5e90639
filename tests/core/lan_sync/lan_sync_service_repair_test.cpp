// A paired device's message that fails to apply is asked for again after a pause, so its rows do
// not stay missing until the devices next connect; and a row that never applies is asked for a
// few times only. The failures are real: a trigger in the receiver's SQLite file refuses the rows.
#include "core/api/data_transformer.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/database_test_support.h"
#include "lan_test_support.h"
#include "shared/utils/logger.h"
#include "support/linked_lan_device.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>

using namespace std::chrono_literals;
using database_test::RawFile;
using lan_test::run;
using lan_test::waitUntil;

namespace {

// Applying a few megabytes several times over, under a sanitizer on a loaded machine: a guard
// against a hang, not a timing check.
constexpr auto kDataTimeout = 10min;

// Refuses every activity that device A made, as a full disk or a broken file would refuse a write.
constexpr char kRefuseActivitiesOfA[] =
    "CREATE TRIGGER refuse BEFORE INSERT ON activities WHEN NEW.id LIKE 'a-%' "
    "BEGIN SELECT RAISE(ABORT, 'refused'); END";

const QDateTime kMade(QDate(2026, 3, 2), QTime(9, 30));

// Every row of the store as the wire writes it, by kind and id.
std::map<QString, std::string> storedRows(StoredLanDevice &device) {
    std::map<QString, std::string> rows;
    if (auto tags = run(device.database.tagsDao().getAll(), kDataTimeout))
        for (const TagModel &row : *tags)
            rows[QStringLiteral("tag:") + row.id] = DataTransformer::tagToJson(row).dump();
    if (auto activities = run(device.database.activitiesDao().getAllActivities(), kDataTimeout))
        for (const ActivityModel &row : *activities)
            rows[QStringLiteral("activity:") + row.id] = DataTransformer::activityToJson(row).dump();
    if (auto pages = run(device.database.knowledgeDao().getAll(), kDataTimeout))
        for (const KnowledgeItemModel &row : *pages)
            rows[QStringLiteral("page:") + row.id] = DataTransformer::knowledgeToJson(row).dump();
    if (auto exceptions = run(device.database.activitiesDao().getAllExceptions(), kDataTimeout))
        for (const ActivityExceptionModel &row : *exceptions)
            rows[QStringLiteral("exception:") + row.id] =
                DataTransformer::activityExceptionToJson(row).dump();
    return rows;
}

class LanSyncRepairTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = Logger::installSink([this](const QString &line) { logs.append(line); });
    }
    void TearDown() override {
        lan_test::stopAndSettle(kDataTimeout, a, b);
        Logger::installSink(previousSink);
    }

    // A's store: rows of every kind. B refuses the activities; the page, large enough to start
    // a message of its own, goes after them with the exception, and applies.
    void fillA(int activities) {
        TagModel tag{.id = QStringLiteral("a-tag-1"), .name = QStringLiteral("Work"), .color = 0xFF4CAF50};
        tag.createdAt = kMade;
        tag.updatedAt = kMade;
        ASSERT_TRUE(run(a.database.tagsDao().put(tag)));
        ASSERT_TRUE(
            run(a.database.activitiesDao().putAllActivities(a.madeActivities(activities)), kDataTimeout));
        KnowledgeItemModel page{.id = QStringLiteral("a-page-1"), .title = QStringLiteral("Plans")};
        page.content = QStringLiteral(R"({"version":1,"blocks":[{"type":"text","id":"b1","text":"%1"}]})")
                           .arg(QString(900 * 1024, u'x'));
        page.createdAt = kMade;
        page.updatedAt = kMade;
        ASSERT_TRUE(run(a.database.knowledgeDao().put(page)));
        ActivityExceptionModel exception{.id = QStringLiteral("a-exception-1"),
                                         .seriesId = a.activityId(1),
                                         .originalDate = QDate(2026, 3, 5).startOfDay()};
        exception.overrideTitle = QStringLiteral("Moved to the evening");
        exception.createdAt = kMade;
        exception.updatedAt = kMade;
        exception.version = 1;
        ASSERT_TRUE(run(a.database.activitiesDao().putException(exception)));
    }
    // Paired before: each trusts the other; A, whose id sorts first, dials B once it sees it.
    void connect() {
        ASSERT_TRUE(run(a.trusts(b)));
        ASSERT_TRUE(run(b.trusts(a)));
        run(a.start());
        run(b.start());
        clock.advance(LanSyncService::kBrowseDelay);
        a.sees(b);
        b.sees(a);
    }
    bool refuseOnB(const char *sql) { return RawFile(dir.filePath(QStringLiteral("b.sqlite"))).execute(sql); }
    int logsContaining(const QString &text) const {
        return int(std::ranges::count_if(logs, [&](const QString &line) { return line.contains(text); }));
    }
    int failedApplies() const { return logsContaining(QStringLiteral("Failed to apply peer data")); }
    // B's requests for A's rows: every full read of A's store after the one for the connection.
    int requestsFromB() const { return a.data.fullReads - 1; }

    QTemporaryDir dir;
    ManualClock clock;
    LinkedLanDevice a{QStringLiteral("a"), QStringLiteral("Laptop"), clock, dir};
    LinkedLanDevice b{QStringLiteral("b"), QStringLiteral("Desk"), clock, dir};
    QStringList logs;
    Logger::Sink previousSink;
};

TEST_F(LanSyncRepairTest, AMessageThatFailedToApplyIsAskedForAgainAndTheStoresMatch) {
    fillA(20);
    ASSERT_TRUE(run(b.database.activitiesDao().putAllActivities(b.madeActivities(5))));
    ASSERT_TRUE(refuseOnB(kRefuseActivitiesOfA));
    connect();
    ASSERT_TRUE(waitUntil([&] { return failedApplies() == 1; }, kDataTimeout))
        << logs.join(u'\n').toStdString();
    EXPECT_EQ(logsContaining(QStringLiteral("refused")), 1) << "logged once, with its reason";
    ASSERT_TRUE(waitUntil([&] { return a.holdsAllOf(b); }, kDataTimeout));
    EXPECT_TRUE(b.data.written.isEmpty());

    // The store takes writes again; after the pause B asks A for its rows, once.
    ASSERT_TRUE(refuseOnB("DROP TRIGGER refuse"));
    const QDateTime failed = clock.now();
    while (requestsFromB() == 0 && failed.secsTo(clock.now()) < 60)
        passSecond(clock);
    ASSERT_EQ(requestsFromB(), 1) << logs.join(u'\n').toStdString();
    EXPECT_GE(failed.secsTo(clock.now()),
              std::chrono::duration_cast<std::chrono::seconds>(LanSyncService::kApplyRetryPauses[0]).count());
    ASSERT_TRUE(waitUntil([&] { return b.holdsAllOf(a); }, kDataTimeout)) << logs.join(u'\n').toStdString();
    EXPECT_EQ(storedRows(a), storedRows(b));
    EXPECT_EQ(storedRows(b).size(), 20u + 5u + 3u);
    EXPECT_EQ(failedApplies(), 1);
    EXPECT_EQ(requestsFromB(), 1);
    EXPECT_EQ(logsContaining(QStringLiteral("Dropping connection")), 0);
}

// A's store spans several messages and B refuses every activity of A for good: each answer fails
// message after message and ends with a message that applies; yet one request at a time goes,
// after growing pauses, and they stop.
TEST_F(LanSyncRepairTest, ARowThatNeverAppliesIsAskedForAFewTimesThenNoMore) {
    fillA(3000);
    ASSERT_TRUE(run(b.database.activitiesDao().putAllActivities(b.madeActivities(5))));
    ASSERT_TRUE(refuseOnB(kRefuseActivitiesOfA));
    connect();
    // A's last message, the page's, applies: the whole snapshot has been handled.
    ASSERT_TRUE(waitUntil([&] { return b.data.applies == 1; }, kDataTimeout))
        << logs.join(u'\n').toStdString();
    ASSERT_GE(failedApplies(), 2) << "A's activities should span several messages";

    const auto &pauses = LanSyncService::kApplyRetryPauses;
    for (size_t i = 0; i < pauses.size(); ++i) {
        SCOPED_TRACE(i);
        // The clock stood still while the answer was handled, so the pause runs from here.
        const auto pause = std::chrono::duration_cast<std::chrono::seconds>(pauses[i]).count();
        for (qint64 second = 1; second < pause; ++second)
            passSecond(clock);
        EXPECT_EQ(requestsFromB(), int(i)) << "asked before the pause was over";
        passSecond(clock);
        ASSERT_TRUE(waitUntil([&] { return requestsFromB() == int(i) + 1; }))
            << logs.join(u'\n').toStdString();
        ASSERT_TRUE(waitUntil([&] { return b.data.applies == int(i) + 2; }, kDataTimeout))
            << logs.join(u'\n').toStdString();
    }
    EXPECT_EQ(logsContaining(QStringLiteral("Gave up asking")), 1);

    // Nothing more, however long the devices stay connected.
    for (int second = 0; second < 15 * 60; ++second)
        passSecond(clock);
    EXPECT_EQ(requestsFromB(), int(pauses.size()));
    EXPECT_EQ(logsContaining(QStringLiteral("Gave up asking")), 1);
    EXPECT_EQ(logsContaining(QStringLiteral("Dropping connection")), 0);
    EXPECT_EQ(a.service.peerCount(), 1);
}

} // namespace
