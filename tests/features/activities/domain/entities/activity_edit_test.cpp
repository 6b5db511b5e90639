/*
 * Checks how an action's change is merged into an activity that may have been stored anew since
 * the action took its copy. An edit holds the copy from before and the one after the action;
 * appliedTo compares the two and lays only their differences on the stored activity. Single fields
 * are replaced, lists are merged entry by entry, and identity and bookkeeping fields stay as
 * stored. The tests build all three states from one held activity and compare whole activities, so
 * an unwanted change in another field also fails.
 */
#include "features/activities/domain/entities/activity_edit.h"

#include "support/activity_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QDateTime kAt(QDate(2026, 3, 10), QTime(9, 30));

using Change = std::function<void(Activity::Fields &)>;

// Works on a copy of the fields and builds a new activity, so the one passed in can be reused as a
// base for other states.
Activity changed(const Activity &activity, const Change &change) {
    Activity::Fields fields = activity.fields();
    change(fields);
    return Activity(std::move(fields));
}

// One change of every field an action may make.
struct FieldCase {
    const char *name;
    Change change;
};

// Each value has to differ from what the builder gives, or the edit would hold no change and its
// row would prove nothing. A field that actions may edit needs a row here to be covered; id,
// createdAt, updatedAt, isDeleted and version are left out because an edit does not write them.
const FieldCase kFields[] = {
    {"title", [](auto &f) { f.title = "Renamed"; }},
    {"description", [](auto &f) { f.description = "Notes"; }},
    {"type", [](auto &f) { f.type = ActivityType::event; }},
    {"status", [](auto &f) { f.status = ActivityStatus::inProgress; }},
    {"priority", [](auto &f) { f.priority = ActivityPriority::high; }},
    {"periodicity", [](auto &f) { f.periodicity = ActivityPeriodicity::weekly; }},
    {"dueDate", [](auto &f) { f.dueDate = kAt; }},
    {"endDate", [](auto &f) { f.endDate = kAt.addDays(2); }},
    {"dueTime", [](auto &f) { f.dueTime = kAt; }},
    {"endTime", [](auto &f) { f.endTime = kAt.addSecs(3600); }},
    {"iconName", [](auto &f) { f.iconName = "run"; }},
    {"tagIds", [](auto &f) { f.tagIds = {"t9"}; }},
    {"knowledgeItemIds", [](auto &f) { f.knowledgeItemIds = {"p9"}; }},
    {"lastCompletedOn", [](auto &f) { f.lastCompletedOn = kAt; }},
    {"completedDates", [](auto &f) { f.completedDates = {kAt}; }},
    {"sortOrder", [](auto &f) { f.sortOrder = 7; }},
    {"repeatDays", [](auto &f) { f.repeatDays = {3}; }},
    {"repeatEndDate", [](auto &f) { f.repeatEndDate = kAt.addDays(30); }},
    {"repeatInterval", [](auto &f) { f.repeatInterval = 3; }},
    {"repeatCount", [](auto &f) { f.repeatCount = 4; }},
    {"monthlyPattern", [](auto &f) { f.monthlyPattern = MonthlyPattern::lastDayOfMonth; }},
    {"weekOfMonth", [](auto &f) { f.weekOfMonth = 2; }},
    {"pinnedToTimeline", [](auto &f) { f.pinnedToTimeline = true; }},
    {"showOnTimeline", [](auto &f) { f.showOnTimeline = false; }},
    {"showInList", [](auto &f) { f.showInList = false; }},
    {"showInCategories", [](auto &f) { f.showInCategories = false; }},
    {"colorValue", [](auto &f) { f.colorValue = 0xFF00FF00; }},
    {"notificationMinutesBefore", [](auto &f) { f.notificationMinutesBefore = 10; }},
    {"rootSeriesId", [](auto &f) { f.rootSeriesId = "root"; }},
    {"originalDueDate", [](auto &f) { f.originalDueDate = kAt; }},
    {"parentActivityId", [](auto &f) { f.parentActivityId = "parent"; }},
    {"relatedActivityIds", [](auto &f) { f.relatedActivityIds = {"r9"}; }},
};

} // namespace

// For every field: an action that changed it writes it, and an action that left it keeps what
// was stored meanwhile, whatever else either of them changed.
TEST(ActivityEditTest, EachFieldIsTakenOnlyFromTheActionThatChangedIt) {
    const Activity held = anActivity().id("a").build();
    for (const FieldCase &field : kFields) {
        SCOPED_TRACE(field.name);
        for (const FieldCase &other : kFields) {
            // Both loops walk the same array by reference, so equal addresses mean the same row.
            // It is skipped because the stored copy would then already hold the action's value.
            if (&other == &field) continue;
            const Activity stored = changed(held, other.change);
            const ActivityEdit edit{.before = held, .after = changed(held, field.change)};
            const Activity written = edit.appliedTo(stored);
            // Expected is the stored copy with this one field changed on top, so the other row's
            // change must survive the merge.
            EXPECT_EQ(written, changed(stored, field.change)) << "beside " << other.name;
        }
        // Cleared by the action: cleared, however the stored copy had it.
        const Activity set = changed(held, field.change);
        // The action runs backwards here, from the changed value to the builder's. Going back to
        // an empty or default value is a change like any other and must not be taken for a field
        // left alone.
        const ActivityEdit clearing{.before = set, .after = held};
        EXPECT_EQ(clearing.appliedTo(set), held);
    }
}

TEST(ActivityEditTest, IdentityTimesDeletionAndVersionStayAsStored) {
    const Activity held = anActivity().id("a").build();
    const Activity stored = changed(held, [](auto &f) {
        f.updatedAt = kAt;
        f.isDeleted = true;
        f.version = 4;
    });
    // The action's copy differs from the stored one in id, times, deletion mark and version as
    // well, but only the title may come through.
    const Activity after = changed(held, [](auto &f) {
        f.id = "other";
        f.createdAt = kAt.addYears(-1);
        f.updatedAt = kAt.addDays(1);
        f.isDeleted = false;
        f.version = 9;
        f.title = "Renamed";
    });
    EXPECT_EQ(ActivityEdit({.before = held, .after = after}).appliedTo(stored),
              changed(stored, [](auto &f) { f.title = "Renamed"; }));
}

// Lists of ids, weekdays and completion days take the entries the action added or removed;
// what was added or removed meanwhile stays.
TEST(ActivityEditTest, ListsTakeOnlyTheEntriesTheActionAddedOrRemoved) {
    // held is the list before the action, after is the list it left, stored is what others made of
    // it meanwhile, and written is the merge.
    struct Case {
        const char *name;
        QStringList held;
        QStringList stored;
        QStringList after;
        QStringList written;
    };
    // In the third row the action went from a, b to a, b, c, so it added only c. The stored list
    // has lost b meanwhile, and b stays away although the action's list still has it: the result
    // is a, c. When the stored list equals the held one, the action's list is taken as it is,
    // order included.
    const Case cases[] = {
        {"added beside one added meanwhile", {"a"}, {"a", "b"}, {"a", "c"}, {"a", "b", "c"}},
        {"removed beside one added meanwhile", {"a", "b"}, {"a", "b", "c"}, {"b"}, {"b", "c"}},
        {"added, removed meanwhile by another", {"a", "b"}, {"a"}, {"a", "b", "c"}, {"a", "c"}},
        {"added what was added meanwhile", {"a"}, {"a", "b"}, {"a", "b"}, {"a", "b"}},
        {"left alone", {"a"}, {"b"}, {"a"}, {"b"}},
        {"nothing meanwhile: the action's order", {"a", "b"}, {"a", "b"}, {"b", "a", "c"}, {"b", "a", "c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Activity held = anActivity().id("a").build().copyWith({.relatedActivityIds = c.held});
        const ActivityEdit edit{.before = held, .after = held.copyWith({.relatedActivityIds = c.after})};
        EXPECT_EQ(edit.appliedTo(held.copyWith({.relatedActivityIds = c.stored})).relatedActivityIds(),
                  c.written);
    }
    // Completion days merge by the same rule. The action adds the 11th, the stored list has gained
    // the 9th, and the result is 10, 9, 11: the added entry goes to the end and nothing is sorted.
    const Activity held = anActivity().id("a").build().copyWith({.completedDates = QList<QDateTime>{kAt}});
    const ActivityEdit completion{.before = held,
                                  .after = held.copyWith({.completedDates = QList{kAt, kAt.addDays(1)}})};
    EXPECT_EQ(
        completion.appliedTo(held.copyWith({.completedDates = QList{kAt, kAt.addDays(-1)}})).completedDates(),
        (QList{kAt, kAt.addDays(-1), kAt.addDays(1)}));
}
