#include "features/activities/domain/series/delete_following_plan.h"
#include "features/activities/domain/series/this_and_following_plan.h"

#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 31), QTime(12, 0));
const QDate kFirst(2026, 12, 28);
const QDate kChanged(2026, 12, 30);
const QDate kChosen(2026, 12, 31);
const QDate kHidden(2027, 1, 2);

// Ten days from Monday 28 December at 07:00; the 30th has its own title, time and description, the
// 2nd is deleted, the 29th and the 31st are done.
Activity run() {
    return anActivity()
        .id("run")
        .title("Run")
        .daily()
        .repeatCount(10)
        .startingOn(kFirst)
        .at(QTime(7, 0))
        .until(QTime(7, 30))
        .completedOn({kFirst.addDays(1), kChosen});
}

QList<ActivityException> runExceptions() {
    return {anException()
                .id("own")
                .forSeries("run")
                .on(kChanged)
                .title("Long run Dec30")
                .at(QTime(8, 30))
                .until(QTime(9, 0))
                .with([](auto &f) { f.overrideDescription = "Hills"; }),
            anException().id("gone").forSeries("run").on(kHidden).deleted()};
}

// The rows as stored, with a plan's writes applied as the store applies them.
struct Store {
    QList<Activity> activities;
    QList<ActivityException> exceptions;

    std::optional<Activity> row(const QString &id) const {
        for (const Activity &a : activities)
            if (a.id() == id) return a;
        return std::nullopt;
    }
    void write(const ActivityEdit &edit) {
        for (Activity &a : activities)
            if (a.id() == edit.id()) a = edit.appliedTo(a);
    }
    void write(const ActivityExceptionEdit &edit) {
        for (ActivityException &e : exceptions)
            if (e.id() == edit.id()) {
                e = edit.appliedTo(e);
                return;
            }
        exceptions.append(edit.appliedTo(std::nullopt));
    }
    void apply(const ThisAndFollowingPlan &plan) {
        for (const ActivityExceptionEdit &edit : plan.exceptionEdits)
            write(edit);
        for (const ActivityEdit &edit : plan.activityEdits)
            write(edit);
        if (plan.addedMember) activities.append(*plan.addedMember);
    }
    void apply(const DeleteFollowingPlan &plan) {
        for (const ActivityExceptionEdit &edit : plan.exceptionEdits)
            write(edit);
        for (const ActivityEdit &edit : plan.endedRows)
            write(edit);
        activities.removeIf([&](const Activity &a) { return plan.deletedIds.contains(a.id()); });
    }

    // Every occurrence from `from` to `to` as the views show it: "MM-dd hh:mm title", with
    // " (description)" and " done" where they apply.
    QStringList shown(QDate from, QDate to) const {
        QStringList out;
        for (QDate day = from; day <= to; day = day.addDays(1)) {
            for (const Activity &a : activities) {
                if (!ActivityRecurrence::occursOnDay(a, day)) continue;
                const ActivityException *e =
                    ActivityExceptionList::findForActivityIncludingDeleted(exceptions, a, day);
                if (e && e->isDeleted()) continue;
                const Activity s = ActivityExceptionList::applyExceptionTo(exceptions, a, day);
                QString line = day.toString("MM-dd ") +
                               (s.dueTime() ? s.dueTime()->toString("hh:mm ") : "--:-- ") + s.title();
                if (!s.description().isEmpty()) line += " (" + s.description() + ")";
                if (ActivityCompletion::isCompletedOnDay(a, day)) line += " done";
                out.append(line);
            }
        }
        return out;
    }
};

std::function<QString()> ids() {
    return [n = 0]() mutable { return QStringLiteral("m%1").arg(++n); };
}

ThisAndFollowingPlan changeOn(const Store &store, const QString &id, QDate day,
                              const std::function<void(Activity::Fields &)> &edit,
                              const ReplacedOverrides &replaced) {
    const Activity row = *store.row(id);
    Activity::Fields changed = row.fields();
    edit(changed);
    return planChangeThisAndFollowing(row, {.before = row, .after = Activity(changed)}, store.activities,
                                      store.exceptions, day, replaced, std::nullopt, ids(), kNow);
}

void retime(Activity::Fields &f, QTime due, QTime end) {
    f.dueTime = QDateTime(f.dueTime->date(), due);
    f.endTime = QDateTime(f.endTime->date(), end);
}

} // namespace

// Each change leaves every occurrence before the chosen day as it was, its own change included,
// and shows the change from that day on; a deleted day stays deleted.
TEST(ThisAndFollowingPlanTest, OccurrencesBeforeTheDayStayAndTheChangeShowsFromItOn) {
    struct Case {
        const char *name;
        QDate day;
        std::function<void(Activity::Fields &)> edit;
        ReplacedOverrides replaced;
        QStringList shown;
    };
    const auto at0915 = [](Activity::Fields &f) { retime(f, QTime(9, 15), QTime(9, 45)); };
    const Case cases[] = {
        {"a later day's time",
         kChosen,
         at0915,
         {.times = true},
         {"12-28 07:00 Run", "12-29 07:00 Run done", "12-30 08:30 Long run Dec30 (Hills)",
          "12-31 09:15 Run done", "01-01 09:15 Run", "01-03 09:15 Run", "01-04 09:15 Run", "01-05 09:15 Run",
          "01-06 09:15 Run"}},
        {"the day with its own change: its time gives way, its texts stay",
         kChanged,
         at0915,
         {.times = true},
         {"12-28 07:00 Run", "12-29 07:00 Run done", "12-30 09:15 Long run Dec30 (Hills)",
          "12-31 09:15 Run done", "01-01 09:15 Run", "01-03 09:15 Run", "01-04 09:15 Run", "01-05 09:15 Run",
          "01-06 09:15 Run"}},
        {"the first day is the whole series",
         kFirst,
         at0915,
         {.times = true},
         {"12-28 09:15 Run", "12-29 09:15 Run done", "12-30 09:15 Long run Dec30 (Hills)",
          "12-31 09:15 Run done", "01-01 09:15 Run", "01-03 09:15 Run", "01-04 09:15 Run", "01-05 09:15 Run",
          "01-06 09:15 Run"}},
        {"a title alone leaves every time as it was",
         kChanged,
         [](Activity::Fields &f) { f.title = "Tempo"; },
         {.title = true},
         {"12-28 07:00 Run", "12-29 07:00 Run done", "12-30 08:30 Tempo (Hills)", "12-31 07:00 Tempo done",
          "01-01 07:00 Tempo", "01-03 07:00 Tempo", "01-04 07:00 Tempo", "01-05 07:00 Tempo",
          "01-06 07:00 Tempo"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store store{{run()}, runExceptions()};
        store.apply(changeOn(store, "run", c.day, c.edit, c.replaced));
        EXPECT_EQ(store.shown(kFirst.addDays(-1), kFirst.addDays(12)), c.shown);
        // What comes before the day is stored as it was.
        for (const ActivityException &e : runExceptions()) {
            if (e.originalDate().date() < c.day) {
                EXPECT_TRUE(store.exceptions.contains(e)) << e.id().toStdString();
            }
        }
        if (c.day != kFirst) {
            EXPECT_EQ(store.row("run")->dueTime(), run().dueTime());
        }
    }
}

// Row by row: the series ends on the day before, by date, and a series of its own carries the
// rest, by date too, with the completions and the deleted days from the chosen day.
TEST(ThisAndFollowingPlanTest, TheSeriesEndsTheDayBeforeAndANewSeriesCarriesTheRest) {
    Store store{{run()}, runExceptions()};
    const ThisAndFollowingPlan plan = changeOn(
        store, "run", kChosen, [](auto &f) { retime(f, QTime(9, 15), QTime(9, 45)); }, {.times = true});
    ASSERT_EQ(plan.activityEdits.size(), 1);
    ASSERT_TRUE(plan.addedMember);
    store.apply(plan);

    const Activity ended = *store.row("run");
    EXPECT_EQ(ended.repeatEndDate(), kChanged.startOfDay());
    EXPECT_FALSE(ended.repeatCount()) << "one end, which the form shows";
    EXPECT_EQ(ended.dueTime(), run().dueTime());
    EXPECT_EQ(ended.completedDates(), QList<QDateTime>{kFirst.addDays(1).startOfDay()});
    EXPECT_EQ(ended.lastCompletedOn(), kFirst.addDays(1).startOfDay());

    const Activity member = *store.row("m1");
    EXPECT_FALSE(member.rootSeriesId()) << "a series of its own, as the other devices receive it";
    EXPECT_EQ(member.originalDueDate(), kChosen.startOfDay());
    EXPECT_EQ(member.dueDate(), kChosen.startOfDay());
    EXPECT_EQ(member.dueTime(), QDateTime(kChosen, QTime(9, 15)));
    EXPECT_EQ(member.endTime(), QDateTime(kChosen, QTime(9, 45)));
    EXPECT_EQ(member.periodicity(), ActivityPeriodicity::daily);
    EXPECT_EQ(member.repeatEndDate(), QDate(2027, 1, 6).startOfDay()) << "the tenth run";
    EXPECT_FALSE(member.repeatCount());
    EXPECT_EQ(member.completedDates(), QList<QDateTime>{kChosen.startOfDay()});
    EXPECT_EQ(member.createdAt(), kNow);
    EXPECT_FALSE(member.version());

    // The deleted 2nd goes with it; the series' own rows stay as they were.
    ASSERT_EQ(store.exceptions.size(), 3);
    EXPECT_EQ(store.exceptions.mid(0, 2), runExceptions());
    const ActivityException hidden = store.exceptions[2];
    EXPECT_EQ(hidden.seriesId(), "m1");
    EXPECT_EQ(hidden.originalDate(), kHidden.startOfDay());
    EXPECT_TRUE(hidden.isDeleted());
}

// A member split off earlier is a later row: it takes the change on its own days; rows before the
// chosen day's row stay, and a change of a member's occurrence leaves its root alone.
TEST(ThisAndFollowingPlanTest, LaterMembersTakeTheChangeAndEarlierRowsStay) {
    const QDate memberStart(2027, 1, 3);
    const Activity root = anActivity()
                              .id("run")
                              .title("Run")
                              .daily()
                              .startingOn(kFirst)
                              .repeatEndDate(memberStart.addDays(-1))
                              .at(QTime(7, 0));
    const Activity member = anActivity()
                                .id("late")
                                .title("Late run")
                                .daily()
                                .rootSeriesId("run")
                                .startingOn(memberStart)
                                .repeatEndDate(memberStart.addDays(2))
                                .at(QTime(18, 0));
    const QStringList before{"12-30 07:00 Run",     "12-31 07:00 Run",      "01-01 07:00 Run",
                             "01-02 07:00 Run",     "01-03 18:00 Late run", "01-04 18:00 Late run",
                             "01-05 18:00 Late run"};
    {
        Store store{{root, member}, {}};
        ASSERT_EQ(store.shown(kChanged, kChanged.addDays(7)), before);
        store.apply(changeOn(store, "run", kChosen,
                             [](auto &f) { f.dueTime = QDateTime(f.dueTime->date(), QTime(6, 0)); },
                             {.times = true}));
        EXPECT_EQ(store.shown(kChanged, kChanged.addDays(7)),
                  (QStringList{"12-30 07:00 Run", "12-31 06:00 Run", "01-01 06:00 Run", "01-02 06:00 Run",
                               "01-03 06:00 Late run", "01-04 06:00 Late run", "01-05 06:00 Late run"}));
        EXPECT_EQ(store.row("late")->dueTime(), QDateTime(memberStart, QTime(6, 0)));
        EXPECT_EQ(store.row("m1")->repeatEndDate(), (memberStart.addDays(-1)).startOfDay());
    }
    {
        Store store{{root, member}, {}};
        store.apply(changeOn(store, "late", memberStart.addDays(1), [](auto &f) { f.title = "Evening run"; },
                             {.title = true}));
        EXPECT_EQ(
            store.shown(kChanged, kChanged.addDays(7)),
            (QStringList{"12-30 07:00 Run", "12-31 07:00 Run", "01-01 07:00 Run", "01-02 07:00 Run",
                         "01-03 18:00 Late run", "01-04 18:00 Evening run", "01-05 18:00 Evening run"}));
        EXPECT_EQ(store.row("run"), root);
    }
}

// A rule of every few weeks counts its weeks from its start's weekday, and a member starting
// elsewhere would repeat on other days: it starts on that weekday of the chosen occurrence's week,
// so the series keeps its days, and that week's occurrences before the chosen one change too.
TEST(ThisAndFollowingPlanTest, ARuleOfEveryFewWeeksKeepsItsDays) {
    const QDate start(2026, 3, 4); // a Wednesday
    const Activity fortnightly =
        anActivity().id("f").title("Swim").weekly({1, 3}, 2).startingOn(start).at(QTime(7, 0));
    Store store{{fortnightly}, {}};
    const QStringList days = store.shown(start, start.addDays(70));
    ASSERT_TRUE(days.contains("04-01 07:00 Swim"));
    ASSERT_TRUE(days.contains("04-06 07:00 Swim"));
    store.apply(changeOn(store, "f", QDate(2026, 4, 6), [](auto &f) { f.title = "Pool"; }, {.title = true}));
    QStringList expected;
    for (const QString &day : days)
        expected.append(day < "04-01" ? day : QString(day).replace("Swim", "Pool"));
    EXPECT_EQ(store.shown(start, start.addDays(70)), expected);
    EXPECT_EQ(store.row("m1")->dueDate(), QDate(2026, 4, 1).startOfDay());
}

// "This and following" deleted from a later day ends the series the day before by date, the one
// end the form then shows; from its first day it deletes the series, later members too, and its
// own changes are marked deleted with it.
TEST(DeleteFollowingPlanTest, EndsTheSeriesWithOneEndOrDeletesItWithItsChanges) {
    const Activity dated = anActivity().id("run").daily().startingOn(kFirst).repeatEndDate({2027, 1, 20});
    const Activity member =
        anActivity().id("late").daily().rootSeriesId("run").startingOn({2027, 1, 10}).at(QTime(18, 0));
    struct Case {
        const char *name;
        QList<Activity> rows;
        QDate day;
        QStringList deletedIds;
        std::optional<QDate> end;
        QStringList deletedExceptions;
    };
    const Case cases[] = {
        {"counted", {run()}, kChosen, {}, kChanged, {}},
        {"dated", {dated, member}, kChosen, {"late"}, kChanged, {}},
        {"the overridden day", {run()}, kChanged, {}, kChanged.addDays(-1), {"own"}},
        {"the first day", {run()}, kFirst, {"run"}, std::nullopt, {"own"}},
        {"the first day, with a member", {dated, member}, kFirst, {"run", "late"}, std::nullopt, {"own"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store store{c.rows, runExceptions()};
        const DeleteFollowingPlan plan =
            planDeleteFollowing(c.rows[0], store.activities, store.exceptions, c.day, kNow);
        EXPECT_EQ(plan.deletedIds, c.deletedIds);
        store.apply(plan);
        if (const auto ended = store.row("run")) {
            EXPECT_FALSE(ended->repeatCount());
            EXPECT_EQ(ended->repeatEndDate(), c.end ? std::optional(c.end->startOfDay()) : std::nullopt);
            EXPECT_EQ(store.shown(kFirst, kFirst.addDays(30)).size(), kFirst.daysTo(c.day));
        }
        QStringList marked;
        for (const ActivityException &e : store.exceptions)
            if (e.isDeleted() && e.id() != "gone") marked.append(e.id());
        EXPECT_EQ(marked, c.deletedExceptions);
        for (const ActivityException &e : store.exceptions) {
            if (e.id() == "own") {
                EXPECT_EQ(e.overrideTitle(), "Long run Dec30") << "the mark keeps the change";
            }
        }
    }
}
