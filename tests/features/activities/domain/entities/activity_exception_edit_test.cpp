#include "features/activities/domain/entities/activity_exception_edit.h"

#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QDate kDay(2026, 3, 4);
const QDateTime kLater(QDate(2026, 3, 4), QTime(12, 0));

using Change = std::function<void(ActivityException::Fields &)>;

ActivityException changed(const ActivityException &exception, const Change &change) {
    ActivityException::Fields fields = exception.fields();
    change(fields);
    return ActivityException(std::move(fields));
}

// One change of every override an action may make, and the mark that hides the day.
struct FieldCase {
    const char *name;
    Change change;
};

const FieldCase kFields[] = {
    {"dueTime", [](auto &f) { f.overrideDueTime = QDateTime(kDay, QTime(18, 0)); }},
    {"endTime", [](auto &f) { f.overrideEndTime = QDateTime(kDay, QTime(19, 0)); }},
    {"notification", [](auto &f) { f.overrideNotificationMinutesBefore = 5; }},
    {"title", [](auto &f) { f.overrideTitle = "Late run"; }},
    {"icon", [](auto &f) { f.overrideIconName = "run"; }},
    {"description", [](auto &f) { f.overrideDescription = "Slowly"; }},
    {"type", [](auto &f) { f.overrideType = ActivityType::event; }},
    {"priority", [](auto &f) { f.overridePriority = ActivityPriority::high; }},
    {"status", [](auto &f) { f.overrideStatus = ActivityStatus::inProgress; }},
    {"colour", [](auto &f) { f.overrideColorValue = 0xFF00FF00; }},
    {"tags", [](auto &f) { f.overrideTagIds = QStringList{"t9"}; }},
    {"pages", [](auto &f) { f.overrideKnowledgeItemIds = QStringList{"p9"}; }},
    {"hidden", [](auto &f) { f.isDeleted = true; }},
};

ActivityException held() {
    return anException().id("x").forSeries("run").on(kDay).title("Run").with([](auto &f) {
        f.overrideTagIds = QStringList{"t1"};
        f.version = 2;
    });
}

} // namespace

// Each override the action changed is written; every other one keeps what was stored meanwhile,
// and whatever the action did, the exception's identity stays the stored one's.
TEST(ActivityExceptionEditTest, EachChangedOverrideIsWrittenOntoTheStoredOne) {
    // Stored since the action took its copy: a time, an icon, and a retitle.
    const ActivityException stored = changed(held(), [](auto &f) {
        f.overrideDueTime = QDateTime(kDay, QTime(6, 30));
        f.overrideIconName = "bike";
        f.overrideTitle = "Bike";
        f.createdAt = kLater.addDays(-3);
        f.version = 5;
    });
    for (const FieldCase &c : kFields) {
        SCOPED_TRACE(c.name);
        const ActivityException after = changed(held(), [&](auto &f) {
            c.change(f);
            f.updatedAt = kLater;
            f.createdAt = kLater;
            f.version = 9;
        });
        const ActivityExceptionEdit edit{.before = held(), .after = after};
        // What the action changed, laid on the stored exception by hand.
        const ActivityException expected = changed(stored, c.change);
        EXPECT_EQ(edit.appliedTo(stored), expected);
        EXPECT_TRUE(edit.changes(stored));
        EXPECT_FALSE(edit.changes(expected)) << "already stored: nothing to write";
    }
}

// An occurrence without an exception when the action began: the action's overrides are laid on
// one made for the day meanwhile, or on none; a change that was removed meanwhile (the series
// was changed as a whole) comes back with only what this action changed.
TEST(ActivityExceptionEditTest, WhatIsStoredUnderTheIdIsWhatTheChangeIsMadeOn) {
    const ActivityException made = anException().id("x").forSeries("run").on(kDay).with(
        [](auto &f) { f.overrideStatus = ActivityStatus::cancelled; });
    const ActivityException madeMeanwhile =
        anException().id("x").forSeries("run").on(kDay).at(QTime(18, 0)).with([](auto &f) { f.version = 1; });

    const ActivityExceptionEdit fresh{.before = std::nullopt, .after = made};
    EXPECT_EQ(fresh.appliedTo(std::nullopt), made);
    EXPECT_TRUE(fresh.changes(std::nullopt));
    EXPECT_EQ(fresh.appliedTo(madeMeanwhile),
              changed(madeMeanwhile, [](auto &f) { f.overrideStatus = ActivityStatus::cancelled; }));

    const ActivityExceptionEdit onRemoved{
        .before = held(), .after = changed(held(), [](auto &f) { f.overrideIconName = "run"; })};
    EXPECT_EQ(onRemoved.appliedTo(std::nullopt), anException()
                                                     .id("x")
                                                     .forSeries("run")
                                                     .on(kDay)
                                                     .with([](auto &f) { f.overrideIconName = "run"; })
                                                     .build());

    // Nothing but identity is no exception worth making.
    const ActivityException bare = anException().id("x").forSeries("run").on(kDay);
    EXPECT_FALSE((ActivityExceptionEdit{.before = std::nullopt, .after = bare}.changes(std::nullopt)));
    EXPECT_FALSE((ActivityExceptionEdit{.before = held(), .after = held()}.changes(std::nullopt)));
}

// Of an occurrence's own tag or page list, only the entries the action added or removed are
// applied when the list changed meanwhile; a list set where there was none, or cleared, is taken
// whole.
TEST(ActivityExceptionEditTest, ListsTakeOnlyTheEntriesTheActionAddedOrRemoved) {
    struct Case {
        const char *name;
        std::optional<QStringList> before;
        std::optional<QStringList> after;
        std::optional<QStringList> stored;
        std::optional<QStringList> expected;
    };
    using L = QStringList;
    const Case cases[] = {
        {"added, stored unchanged", L{"t1"}, L{"t1", "t2"}, L{"t1"}, L{"t1", "t2"}},
        {"added, another added meanwhile", L{"t1"}, L{"t1", "t2"}, L{"t1", "t3"}, L{"t1", "t3", "t2"}},
        {"removed, another added meanwhile", L{"t1", "t2"}, L{"t2"}, L{"t1", "t2", "t3"}, L{"t2", "t3"}},
        {"unchanged by the action", L{"t1"}, L{"t1"}, L{"t4"}, L{"t4"}},
        {"set where there was none", std::nullopt, L{"t2"}, L{"t3"}, L{"t2"}},
        {"cleared", L{"t1"}, std::nullopt, L{"t1", "t3"}, std::nullopt},
        {"set where the list went meanwhile", L{"t1"}, L{"t1", "t2"}, std::nullopt, L{"t1", "t2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto withLists = [](const std::optional<QStringList> &ids) {
            return changed(held(), [&](auto &f) {
                f.overrideTagIds = ids;
                f.overrideKnowledgeItemIds = ids;
            });
        };
        const ActivityException applied =
            ActivityExceptionEdit{.before = withLists(c.before), .after = withLists(c.after)}.appliedTo(
                withLists(c.stored));
        EXPECT_EQ(applied.overrideTagIds(), c.expected);
        EXPECT_EQ(applied.overrideKnowledgeItemIds(), c.expected);
    }
}
