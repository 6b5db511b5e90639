/*
 * Replays changes to one occurrence's time through several views and compares the resulting
 * database rows with expected ones. tryEach combines a Gesture with each Kind of occurrence and
 * each Aim the gesture lists, and gives every combination its own database, bloc and window.
 * shownOn works out the occurrence as displayed, the gesture's `perform` builds a view and drives
 * it, and answerOnlyThis answers a prompt if one is open; storedRows is then checked against
 * expectedRows. The store's manual clock also drives animations and long presses, so the code
 * advances it wherever a view has to wait.
 */
#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/database_test_support.h"
#include "features/activities/data/repositories/activities_repository_impl.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/widgets/activities_page/days/days_grid_math.h"
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/days/mobile_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/mobile_timeline_mode.h"
#include "features/activities/presentation/widgets/activities_page/reschedule_sheet.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/timeline/timeline_canvas.h"
#include "shared/widgets/timeline/timeline_metrics.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"
#include "support/task_runner.h"
#include "support/wired_activities_bloc.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace std::chrono_literals;
using database_test::await;
using database_test::pumpUntil;
using test_support::processPendingEvents;

// Every way of changing the time of one occurrence of a series, tried on the first occurrence,
// a past one, a later one and one whose time was already changed, within its day and to the next
// day. Each starts from the day the occurrence is shown on; the rows in the file are compared.
namespace {

// The four occurrence days are all Fridays of the same series, and kNow falls between kPast and
// kLater. The first one matters separately because its day is also the due date stored on the
// series.
const QDate kFirst(2026, 12, 18);
const QDate kPast(2026, 12, 25);
const QDate kLater(2027, 1, 8);
const QDate kOverridden(2027, 1, 15);
const QDateTime kNow(QDate(2026, 12, 30), QTime(9, 0));

// Also used as the unmodified series by shownOn and reschedule, so it has to match what the store
// was filled with.
Activity weeklyCall() {
    return anActivity()
        .id("s")
        .title("Call")
        .type(ActivityType::event)
        .weekly()
        .startingOn(kFirst)
        .at(QTime(14, 0))
        .until(QTime(15, 0));
}

// Stored in every run, whichever occurrence the gesture changes. It moves the 15 January
// occurrence from 14:00 to 16:00 and renames it, so a gesture that starts from the series' own
// times gives a wrong row there.
ActivityException lateCall() {
    return anException()
        .id("late")
        .forSeries("s")
        .on(kOverridden)
        .at(QTime(16, 0))
        .until(QTime(17, 0))
        .title("Late call");
}

// A one-off on the occurrence's day, selected with it for the timeline's group moves.
Activity note(QDate day) {
    return anActivity().id("o").title("Note").on(day).at(QTime(10, 0)).until(QTime(10, 30));
}

template <typename T>
QList<T> byId(QList<T> list) {
    // Sorts its own copy, so lists from the bloc and from the repository compare equal whatever
    // order each returns.
    std::sort(list.begin(), list.end(), [](const T &a, const T &b) { return a.id() < b.id(); });
    return list;
}

// The activities state holder over a SQLite file in a temporary folder, as the app wires it.
struct Store {
    // The rows are written before the bloc starts watching, and settle() then waits until it has
    // loaded them, so a view built after construction has its data.
    explicit Store(const QList<Activity> &activities) {
        for (const Activity &activity : activities)
            EXPECT_TRUE(await(repository.addActivity(activity)));
        EXPECT_TRUE(await(repository.changeException({.after = lateCall()})));
        bloc.add(WatchActivitiesEvent{});
        bloc.add(WatchActivityExceptionsEvent{});
        settle();
    }
    // Lets outstanding database work finish before the members it uses are destroyed.
    ~Store() { database_test::settle(database); }

    // Until the holder shows what the file holds, after every write sent so far.
    void settle() {
        // Pending events run first, because a gesture may have queued work that has not yet
        // reached the database. Comparing the bloc with the repository then covers the way back: a
        // view's change counts as settled once both hold the same rows. A timeout is reported as a
        // failure but does not stop the test.
        processPendingEvents();
        database_test::settle(database);
        EXPECT_TRUE(pumpUntil([&] {
            const auto *loaded = std::get_if<ActivitiesLoaded>(&bloc.state());
            if (!loaded) return false;
            const auto activities = await(repository.getActivities());
            const auto exceptions = await(repository.getExceptions());
            return activities && exceptions && byId(loaded->activities) == byId(*activities) &&
                   byId(loaded->exceptions) == byId(*exceptions);
        }));
    }
    QList<Activity> activities() const { return loadedActivities(bloc.state()); }
    QList<ActivityException> exceptions() const { return loadedExceptions(bloc.state()); }

    // The order of these members matters: the database needs the folder, the repository needs the
    // database and clock, and the bloc needs the repository. Destruction runs the other way, so
    // the folder is removed last.
    QTemporaryDir folder;
    ManualClock clock{kNow};
    AppDatabase database{folder.filePath(QStringLiteral("tarnel.sqlite"))};
    ActivitiesRepositoryImpl repository{database.activitiesDao(), clock};
    test_support::WiredActivitiesBloc wired{repository, clock};
    ActivitiesBloc &bloc = wired.bloc;
};

QString timeText(const std::optional<QDateTime> &moment) {
    return moment ? moment->toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("untimed");
}

// The rows of the file, one line each, in a stable order.
QStringList storedRows(Store &store) {
    // A series reads "series Call on 2026-12-18: 2026-12-18 14:00 - 2026-12-18 15:00". An
    // exception reads "hidden" with its day, or "changed" with its day and the overriding values,
    // where "-" means the title is not overridden. expectedRows builds the same texts, so a change
    // of format has to be made in both.
    QStringList rows;
    const auto activities = await(store.repository.getActivities());
    const auto exceptions = await(store.repository.getExceptions());
    EXPECT_TRUE(activities && exceptions);
    // The EXPECT above records the failure but carries on, so this return keeps the loops from
    // dereferencing a missing result. The empty list then fails the comparison too.
    if (!activities || !exceptions) return rows;
    for (const Activity &a : *activities) {
        rows.append(QStringLiteral("%1 %2 on %3: %4 - %5")
                        .arg(a.isRecurring() ? QStringLiteral("series") : QStringLiteral("one-off"),
                             a.title(),
                             a.dueDate() ? a.dueDate()->date().toString(Qt::ISODate) : QStringLiteral("-"),
                             timeText(a.dueTime()), timeText(a.endTime())));
    }
    for (const ActivityException &e : *exceptions) {
        const QString day = e.originalDate().date().toString(Qt::ISODate);
        rows.append(e.isDeleted() ? QStringLiteral("hidden %1").arg(day)
                                  : QStringLiteral("changed %1: %2 %3 - %4")
                                        .arg(day, e.overrideTitle().value_or(QStringLiteral("-")),
                                             timeText(e.overrideDueTime()), timeText(e.overrideEndTime())));
    }
    rows.sort();
    return rows;
}

struct Kind {
    const char *name;
    QDate day;
};
const Kind kKinds[] = {
    {"the first occurrence", kFirst},
    {"a past occurrence", kPast},
    {"a later occurrence", kLater},
    {"an occurrence already changed", kOverridden},
};

// What a gesture asks for, as the user sees the occurrence on its day.
enum class Aim {
    earlier,      // two hours earlier, the same length
    nextDay,      // the same times on the next day
    startEarlier, // the start an hour earlier, the end kept
    endLater,     // the end an hour later, the start kept
    untimed,      // without its times
    unchanged,    // the times it has
};

// Gives the trace of a failing combination a readable name, such as "a later occurrence, two hours
// earlier".
const char *nameOf(Aim aim) {
    switch (aim) {
    case Aim::earlier:
        return "two hours earlier";
    case Aim::nextDay:
        return "to the next day";
    case Aim::startEarlier:
        return "start an hour earlier";
    case Aim::endLater:
        return "end an hour later";
    case Aim::untimed:
        return "without times";
    case Aim::unchanged:
        return "unchanged";
    }
    return "";
}

// True for the three aims that write new times within the occurrence's day. `unchanged` stays on
// the day as well but is left out, because it writes nothing and so leads to no question.
bool isSameDay(Aim aim) {
    return aim != Aim::nextDay && aim != Aim::untimed && aim != Aim::unchanged;
}

// One occurrence as the views show it.
struct Shown {
    // The series with the day's exception applied, so the title and times are those the user sees.
    Activity activity;
    QDate day;
    QDateTime start;
    QDateTime end;
};

// The exception is applied to the series, and just the clock times are taken from the result and
// set on `day`, since the series itself is dated 18 December. For 15 January this gives 16:00 to
// 17:00, for the other days 14:00 to 15:00. Both times must be present, and the end must fall on
// the start's day.
Shown shownOn(const Store &store, QDate day) {
    const Activity applied = ActivityExceptionList::applyExceptionTo(store.exceptions(), weeklyCall(), day);
    const QTime start = applied.dueTime()->time();
    const QTime end = applied.endTime()->time();
    return {applied, day, QDateTime(day, start), QDateTime(day, end)};
}

// The file's rows after `aim` is done to `shown` ("Only this" where the user is asked).
QStringList expectedRows(const Shown &shown, Aim aim, bool withNote) {
    // The series row is expected untouched in every case: a gesture on one occurrence must not
    // shift the others, not even when that occurrence is the first.
    QStringList rows{QStringLiteral("series Call on 2026-12-18: 2026-12-18 14:00 - 2026-12-18 15:00")};
    const bool overridden = shown.day == kOverridden;
    // The late call's exception stays as it was unless the gesture changes that very occurrence;
    // then a rewritten or hidden row for the same day takes its place.
    if (!overridden || aim == Aim::unchanged)
        rows.append(QStringLiteral("changed 2027-01-15: Late call 2027-01-15 16:00 - 2027-01-15 17:00"));
    // A new exception overrides the times alone, so its title reads "-", while one that already
    // had a title must keep it when its times change.
    const QString title = overridden ? QStringLiteral("Late call") : QStringLiteral("-");
    const QString day = shown.day.toString(Qt::ISODate);
    // For the later occurrence moved two hours earlier this adds "changed 2027-01-08: - 2027-01-08
    // 12:00 - 2027-01-08 13:00".
    const auto changed = [&](const QDateTime &start, const QDateTime &end) {
        rows.append(QStringLiteral("changed %1: %2 %3 - %4").arg(day, title, timeText(start), timeText(end)));
    };
    // The note exists only in group runs, and it has to move by the same distance as the
    // occurrence.
    const auto noteAt = [&](QDate noteDay, QTime start, QTime end) {
        if (withNote)
            rows.append(QStringLiteral("one-off Note on %1: %2 - %3")
                            .arg(noteDay.toString(Qt::ISODate), timeText(QDateTime(noteDay, start)),
                                 timeText(QDateTime(noteDay, end))));
    };
    const QString shownTitle = shown.activity.title();
    switch (aim) {
    case Aim::earlier:
        changed(shown.start.addSecs(-2 * 3600), shown.end.addSecs(-2 * 3600));
        noteAt(shown.day, QTime(8, 0), QTime(8, 30));
        break;
    case Aim::startEarlier:
        changed(shown.start.addSecs(-3600), shown.end);
        break;
    case Aim::endLater:
        changed(shown.start, shown.end.addSecs(3600));
        break;
    // An exception cannot carry the occurrence to another day here: the original day is hidden and
    // a one-off stands on the next. The late call thus becomes "hidden 2027-01-15" plus a one-off
    // "Late call" on 16 January from 16:00 to 17:00, taking the shown title and times and not
    // those of the series.
    case Aim::nextDay: {
        const QDate next = shown.day.addDays(1);
        rows.append(QStringLiteral("hidden %1").arg(day));
        rows.append(QStringLiteral("one-off %1 on %2: %3 - %4")
                        .arg(shownTitle, next.toString(Qt::ISODate), timeText(shown.start.addDays(1)),
                             timeText(shown.end.addDays(1))));
        noteAt(next, QTime(10, 0), QTime(10, 30));
        break;
    }
    // Losing the times also splits the occurrence off, but the one-off stays on the same day.
    case Aim::untimed:
        rows.append(QStringLiteral("hidden %1").arg(day));
        rows.append(QStringLiteral("one-off %1 on %2: untimed - untimed").arg(shownTitle, day));
        break;
    // Adds no row for the occurrence: saving the times it already has must not create an
    // exception.
    case Aim::unchanged:
        noteAt(shown.day, QTime(10, 0), QTime(10, 30));
        break;
    }
    // Sorted like storedRows, so the order in which rows were added above has no effect.
    rows.sort();
    return rows;
}

// A view on the real window of the test, fed from the store.
class GestureRun {
public:
    // The clock is installed before the scope exists, so that animations in the window follow it.
    // The locale is fixed because buttons are found by their English text and times are entered as
    // text.
    explicit GestureRun(const QList<Activity> &activities) : store(activities) {
        AnimationClock::set(&store.clock);
        scope = std::make_unique<UiScope>();
        scope->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The window and its views go first, since they use the store's bloc and clock, and the global
    // clock pointer is cleared before the store is destroyed.
    ~GestureRun() {
        scope.reset();
        AnimationClock::set(nullptr);
    }
    void show(QWidget *content, QSize size) {
        content->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        scope->setContent(content);
        scope->resize(size);
        // The window is laid out and receives events without appearing on the screen.
        scope->setAttribute(Qt::WA_DontShowOnScreen);
        scope->show();
        processPendingEvents();
    }
    // Answers the open "Change time?" prompt with "Only this"; false when none is open.
    bool answerOnlyThis() {
        processPendingEvents();
        // Gives an opening dialog time to finish its animation; events are processed before and
        // after, so that a prompt posted by the gesture exists and is ready.
        store.clock.advance(300ms);
        processPendingEvents();
        for (auto *dialog : scope->window()->findChildren<FadeScaleDialog *>()) {
            // Passes over dialogs in the window that do not accept input at this moment.
            if (!dialog->takesInput()) continue;
            for (auto *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() != QStringLiteral("Only this")) continue;
                button->click();
                // Lets the dialog close and the code waiting for its answer continue before the
                // caller settles the store.
                store.clock.advance(300ms);
                processPendingEvents();
                return true;
            }
        }
        return false;
    }

    Store store;
    std::unique_ptr<UiScope> scope;
};

// One way of changing a time, with the aims it is able to express. tryEach calls `perform` with a
// new store for each combination, so a gesture builds its own view and leaves nothing for the
// next.
struct Gesture {
    const char *name;
    QList<Aim> aims;
    bool withNote = false;
    // The form is handed its prompt; the views show theirs in the window.
    bool asksInWindow = true;
    // Does the aim to the shown occurrence in a view of its own.
    std::function<void(GestureRun &, const Shown &, Aim)> perform;
};

void sendMove(QWidget *widget, QPoint local) {
    // A move event names no button as its cause but lists the left one as held, which is how Qt
    // describes a drag. It is delivered directly, so the widget has handled it when this returns.
    QMouseEvent event(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &event);
}

// A long press on the block, carried by `by` grid pixels, or a pull of its bottom strip.
void dragInGrid(GestureRun &run, DaysTimeGrid *grid, Aim aim) {
    // Day 0 must be the occurrence's own day, so callers open their grid on it. Looking there by
    // id leaves out occurrences of the series in later columns.
    const auto &blocks = grid->blocksOfDay(0);
    const auto block = std::find_if(blocks.begin(), blocks.end(),
                                    [](const DaysTimeGrid::Block &b) { return b.activity.id() == "s"; });
    ASSERT_NE(block, blocks.end());
    // Copied, so the points below stay fixed while the gesture changes the grid.
    const QRectF rect = block->rect;
    const auto at = [grid](QPointF point) { return grid->widgetPointAt(point).toPoint(); };
    if (aim == Aim::endLater) {
        // Within the strip of the desktop card and of the compact one, which keeps a gap below.
        const QPointF strip(rect.center().x(), rect.bottom() - DaysTimeGrid::kCardGap - 5);
        QTest::mousePress(grid, Qt::LeftButton, {}, at(strip));
        ASSERT_EQ(grid->resizingId(), "s");
        // One hour's height down moves the end from 15:00 to 16:00, or from 17:00 to 18:00 for the
        // late call.
        sendMove(grid, at(strip + QPointF(0, DaysGridMath::kHourHeight)));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, at(strip + QPointF(0, DaysGridMath::kHourHeight)));
        return;
    }
    // One column to the right keeps the times and changes the day; two hour heights up keeps the
    // day. Aims other than these and endLater are not listed for the grids.
    const QPointF by =
        aim == Aim::nextDay ? QPointF(grid->dayWidth(), 0) : QPointF(0, -2 * DaysGridMath::kHourHeight);
    QTest::mousePress(grid, Qt::LeftButton, {}, at(rect.center()));
    // The pointer rests until the long press has run out on the manual clock, and the assertion
    // confirms that the block was picked up. Moving earlier would not test a long press.
    run.store.clock.advance(DaysTimeGrid::kLongPress);
    ASSERT_EQ(grid->movingId(), "s");
    // Goes by way of the halfway point, so the block is carried in steps and not dropped after a
    // single jump.
    sendMove(grid, at(rect.center() + by / 2));
    sendMove(grid, at(rect.center() + by));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, at(rect.center() + by));
}

void inDesktopDays(GestureRun &run, const Shown &shown, Aim aim, int days) {
    Store &store = run.store;
    auto *mode = new DesktopDaysMode(store.bloc, store.clock,
                                     {.activities = store.activities(),
                                      .exceptions = store.exceptions(),
                                      .selectedDate = shown.day.startOfDay(),
                                      .daysCount = days,
                                      .sliderDaysCount = days,
                                      .scrollsItself = false});
    run.show(mode, QSize(40 + 40 + days * 200, 2100));
    dragInGrid(run, mode->grid(), aim);
}

// The one-day grid lists no move to the next day, because it has no second column to drop on.
// Pulling the end is tried on the narrowest desktop columns and on the compact cards.
const Gesture kDaysGrids[] = {
    {.name = "days grid of one day",
     .aims = {Aim::earlier},
     .perform = [](GestureRun &run, const Shown &shown, Aim aim) { inDesktopDays(run, shown, aim, 1); }},
    {.name = "days grid of three days",
     .aims = {Aim::earlier, Aim::nextDay},
     .perform = [](GestureRun &run, const Shown &shown, Aim aim) { inDesktopDays(run, shown, aim, 3); }},
    {.name = "days grid of seven days",
     .aims = {Aim::earlier, Aim::nextDay, Aim::endLater},
     .perform = [](GestureRun &run, const Shown &shown, Aim aim) { inDesktopDays(run, shown, aim, 7); }},
    {.name = "compact days grid",
     .aims = {Aim::earlier, Aim::nextDay, Aim::endLater},
     .perform =
         [](GestureRun &run, const Shown &shown, Aim aim) {
             Store &store = run.store;
             auto *mode = new MobileDaysMode(store.bloc, store.clock,
                                             {.activities = store.activities(),
                                              .exceptions = store.exceptions(),
                                              .startDay = shown.day,
                                              .daysCount = 3,
                                              .now = store.clock.now()});
             run.show(mode, QSize(40 + 3 * 120, 2100));
             dragInGrid(run, mode->grid(), aim);
         }},
};

// Drags on the desktop timeline, the occurrence's day being its base day.
void onTimeline(GestureRun &run, const Shown &shown, Aim aim, bool asGroup) {
    Store &store = run.store;
    auto *mode = new DesktopTimelineMode(store.bloc, store.clock,
                                         {.activities = store.activities(),
                                          .selectedDate = shown.day.startOfDay(),
                                          .exceptions = store.exceptions()});
    run.show(mode, QSize(3600, 600));
    // The first scroll to the time of day runs 600 ms.
    store.clock.advance(700ms);
    processPendingEvents();
    QWidget *viewport = mode->canvas()->viewport();
    const auto at = [mode](QPointF content) { return mode->viewportPointAt(content).toPoint(); };
    // Checked before use, since the lookup gives null when the day has no such block. The suffix 0
    // is the selected day.
    ASSERT_TRUE(mode->timelineLayout().block("s_0"));
    const QRectF block = mode->timelineLayout().block("s_0")->block;
    if (asGroup) {
        ASSERT_TRUE(mode->timelineLayout().block("o_0"));
        const QRectF both = block.united(mode->timelineLayout().block("o_0")->block);
        // Starts the selection frame on empty canvas below and right of both blocks and pulls it
        // past their upper left corner, so that it encloses both. The assertion on the two keys
        // makes sure the drag that follows is a group move.
        QTest::mousePress(viewport, Qt::LeftButton, {}, at(both.bottomRight() + QPointF(40, 60)));
        sendMove(viewport, at(both.center()));
        sendMove(viewport, at(both.topLeft() - QPointF(10, 5)));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(both.topLeft() - QPointF(10, 5)));
        ASSERT_EQ(mode->dragSelection().selectedBlockKeys(), (QSet<QString>{"s_0", "o_0"}));
    }
    // Pressing the middle moves the block, and in a group run carries the note along. Pressing 3
    // pixels inside the left or right side takes hold of that edge and changes only the start or
    // the end.
    QPointF from = block.center();
    double by = aim == Aim::nextDay ? TimelineMetrics::kDayWidth : -2 * TimelineMetrics::kHourWidth;
    if (aim == Aim::startEarlier) {
        from.setX(block.left() + 3);
        by = -TimelineMetrics::kHourWidth;
    } else if (aim == Aim::endLater) {
        from.setX(block.right() - 3);
        by = TimelineMetrics::kHourWidth;
    }
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(from));
    // A first step of 20 pixels towards the target turns the press into a drag, which the
    // assertion confirms.
    sendMove(viewport, at(from + QPointF(by > 0 ? 20 : -20, 0)));
    ASSERT_TRUE(mode->dragSelection().isDragging());
    // The distance counts from the press and not from the first step, so the total is exactly the
    // hours or the day aimed at.
    sendMove(viewport, at(from + QPointF(by, 0)));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(from + QPointF(by, 0)));
}

// The moves and the edges share one function, which picks the grip from the aim. The group entry
// alone asks for the note, which must be stored before the view is built.
const Gesture kTimeline[] = {
    {.name = "timeline move",
     .aims = {Aim::earlier, Aim::nextDay},
     .perform = [](GestureRun &run, const Shown &shown, Aim aim) { onTimeline(run, shown, aim, false); }},
    {.name = "timeline start edge",
     .aims = {Aim::startEarlier},
     .perform = [](GestureRun &run, const Shown &shown, Aim aim) { onTimeline(run, shown, aim, false); }},
    {.name = "timeline end edge",
     .aims = {Aim::endLater},
     .perform = [](GestureRun &run, const Shown &shown, Aim aim) { onTimeline(run, shown, aim, false); }},
    {.name = "timeline group move",
     .aims = {Aim::earlier, Aim::nextDay},
     .withNote = true,
     .perform = [](GestureRun &run, const Shown &shown, Aim aim) { onTimeline(run, shown, aim, true); }},
};

// The compact day timeline's reschedule sheet, opened on the occurrence's row.
void reschedule(GestureRun &run, const Shown &shown, Aim aim) {
    // The view's sheet opener is replaced by one that builds a real RescheduleSheet without
    // showing it, sets it through its methods and answers before returning. The sheet's own
    // reading of the occurrence is therefore part of the test.
    Store &store = run.store;
    auto *view = new MobileTimelineMode({.activities = &store.bloc, .clock = &store.clock},
                                        {.activities = store.activities(),
                                         .exceptions = store.exceptions(),
                                         .selectedDay = shown.day,
                                         .now = store.clock.now(),
                                         .viewMode = ViewMode::timeline});
    view->setSheetOpener([aim, &store](QWidget *, const Activity &activity, QDate day,
                                       std::function<void(std::optional<RescheduleResult>)> done) {
        RescheduleSheet sheet(activity, day, store.clock.now());
        if (aim == Aim::earlier) {
            // Just the start is edited, yet the expected rows move both ends: the sheet has to
            // keep the length, so 14:00 to 15:00 becomes 12:00 to 13:00.
            sheet.editStart();
            sheet.onPickerChanged(sheet.startTime().addSecs(-2 * 3600));
        } else if (aim == Aim::nextDay) {
            sheet.selectDate(day.addDays(1));
        }
        // For `unchanged` nothing was touched, so this hands back the values the sheet opened
        // with, which must lead to no write.
        done(sheet.result());
    });
    run.show(view, QSize(400, 900));
    // The opener has to be in place by now, as this call opens the sheet. The stored series is
    // resolved for the shown day first, as a row in the view would be.
    view->rescheduleActivity(view->resolveActivity(weeklyCall(), shown.day));
}

// The time menu of the occurrence's row in the desktop list of its day.
void fromListMenu(GestureRun &run, const Shown &shown, Aim aim) {
    Store &store = run.store;
    auto *panel = new DesktopListPanel(&store.bloc, nullptr);
    panel->setParams(
        {.activities = store.activities(), .exceptions = store.exceptions(), .selectedDate = shown.day});
    run.show(panel, QSize(1800, 800));
    // Stays -1 when the series is not listed on its day, which the assertion below reports before
    // the row is used.
    int row = -1;
    for (int i = 0; i < panel->rowCount(); ++i)
        if (panel->row(i).activity.id() == "s") row = i;
    ASSERT_GE(row, 0);
    const QPoint cell = panel->cellRect(row, DesktopListRow::Cell::time).center().toPoint();
    QTest::mousePress(panel, Qt::LeftButton, {}, cell);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, cell);
    const auto menus = run.scope->window()->findChildren<AnchoredMenu *>();
    ASSERT_FALSE(menus.isEmpty());
    // Entry 0 edits the start, 1 the end and 2 removes the times; `unchanged` goes through the
    // start entry.
    const int entry = aim == Aim::untimed ? 2 : aim == Aim::endLater ? 1 : 0;
    QTest::mouseClick(menus.last(), Qt::LeftButton, {}, menus.last()->rowRect(entry).center().toPoint());
    store.clock.advance(300ms);
    processPendingEvents();
    // Removing the times needs no time sheet. The question that follows it is answered by the
    // caller.
    if (aim == Aim::untimed) return;
    // Takes a sheet that is visible, as the window may also hold hidden ones.
    TimeSheetContent *sheet = nullptr;
    for (auto *content : run.scope->window()->findChildren<TimeSheetContent *>())
        if (content->isVisible()) sheet = content;
    ASSERT_NE(sheet, nullptr);
    // For `earlier` the start alone is entered and the end has to follow by the same two hours.
    // For `unchanged` the present start is typed again, which must not count as a change.
    const QDateTime picked = aim == Aim::earlier    ? shown.start.addSecs(-2 * 3600)
                             : aim == Aim::endLater ? shown.end.addSecs(3600)
                                                    : shown.start;
    sheet->field()->setText(picked.time().toString(QStringLiteral("HH:mm")));
    sheet->done();
}

// The detail form of the occurrence, opened from its day as every view opens it.
void inForm(GestureRun &run, const Shown &shown, Aim) {
    // The aim is not read, as the form is listed with `earlier` only. No view is shown: the form's
    // cubit gets the occurrence and its day directly.
    Store &store = run.store;
    ActivityDetailFormCubit form(store.bloc, store.clock, shown.day.startOfDay(), std::nullopt,
                                 shown.activity, std::nullopt);
    // Unlike in the sheet and the list menu, both times are set here, each two hours back.
    form.selectDueTime(shown.start.addSecs(-2 * 3600).time());
    form.selectEndTime(shown.end.addSecs(-2 * 3600).time());
    std::optional<ActivityDetailSaveResult> saved;
    // The form receives its prompt as a function, so no dialog opens in the window; that is why
    // its entry sets asksInWindow to false.
    auto onlyThis = []() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> {
        co_return ActivitySeriesEditChoice::thisOnly;
    };
    auto saving = test_support::awaitInto(
        form.trySaveActivity(onlyThis, form.openedTitle(), form.openedDescription()), saved);
    // The save runs as a coroutine that uses `form` and writes into `saved`, so both must stay
    // alive until it has finished.
    ASSERT_TRUE(pumpUntil([&] { return saved.has_value(); }));
    EXPECT_TRUE(std::holds_alternative<SaveSucceeded>(*saved));
}

const Gesture kElsewhere[] = {
    {.name = "reschedule sheet", .aims = {Aim::earlier, Aim::nextDay, Aim::unchanged}, .perform = reschedule},
    {.name = "list time menu",
     .aims = {Aim::earlier, Aim::endLater, Aim::untimed, Aim::unchanged},
     .perform = fromListMenu},
    {.name = "detail form", .aims = {Aim::earlier}, .asksInWindow = false, .perform = inForm},
};

// Runs the gesture on all four kinds of occurrence for each aim it lists. Nothing carries over
// between runs, so a failure points at one combination, which the two traces name.
void tryEach(const Gesture &gesture) {
    SCOPED_TRACE(gesture.name);
    for (const Kind &kind : kKinds) {
        for (const Aim aim : gesture.aims) {
            SCOPED_TRACE(std::string(kind.name) + ", " + nameOf(aim));
            QList<Activity> activities{weeklyCall()};
            // Placed on the occurrence's day and added before the store is built, so that it is
            // loaded together with the series.
            if (gesture.withNote) activities.append(note(kind.day));
            GestureRun run(activities);
            const Shown shown = shownOn(run.store, kind.day);
            gesture.perform(run, shown, aim);
            // An ASSERT inside `perform` ends only that function, so the failure is looked up
            // here. The check covers the whole test, so gestures tried after a fatal failure stop
            // after their first run as well.
            if (::testing::Test::HasFatalFailure()) return;
            // "Only this" is asked for a change within the day, except in a group, which changes
            // each occurrence alone; a move to another day or a time left as it was asks nothing.
            const bool asks = isSameDay(aim) || aim == Aim::untimed;
            // Called even when no prompt is expected, since its false result shows that none
            // opened. A group move two hours earlier gives false because of the note, the same
            // move on a single block gives true, and the detail form gives false because it asks
            // elsewhere.
            EXPECT_EQ(run.answerOnlyThis(), asks && !gesture.withNote && gesture.asksInWindow);
            // The answer may have just started a write, so the rows are read only after it has
            // reached both the file and the bloc.
            run.store.settle();
            EXPECT_EQ(storedRows(run.store).join(u'\n').toStdString(),
                      expectedRows(shown, aim, gesture.withNote).join(u'\n').toStdString());
        }
    }
}

} // namespace

// Nine pairs of grid and aim on four occurrences each make 36 runs.
TEST(OccurrenceTimeGesturesTest, DaysGridsChangeTheOccurrenceOnItsShownDay) {
    for (const Gesture &gesture : kDaysGrids)
        tryEach(gesture);
}

// Single moves, both edges and the group move come to six pairs, or 24 runs.
TEST(OccurrenceTimeGesturesTest, TimelineDragsChangeTheOccurrenceOnItsShownDay) {
    for (const Gesture &gesture : kTimeline)
        tryEach(gesture);
}

// Eight pairs, or 32 runs. These are the ways in which a time is entered instead of dragged, and
// the only ones that try leaving the time as it was or removing it.
TEST(OccurrenceTimeGesturesTest, TheSheetTheListAndTheFormChangeTheOccurrenceOnItsShownDay) {
    for (const Gesture &gesture : kElsewhere)
        tryEach(gesture);
}
