// Gallery scenes of the compact activities page: the day list (with a card half swiped), the
// shell with its floating bar and the open mode picker, the month calendar and the reschedule sheet.
#include "gallery.h"

#include "core/clock/manual_clock.h"
#include "features/activities/presentation/widgets/activities_page/collapsed_mode_picker.h"
#include "features/activities/presentation/widgets/activities_page/mobile_list_mode.h"
#include "features/activities/presentation/widgets/activities_page/mobile_shell.h"
#include "features/activities/presentation/widgets/activities_page/reschedule_sheet.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

using namespace std::chrono_literals;

namespace {

// A day of the gallery's clock with timed, untimed, overdue and undated rows.
QList<Activity> sampleDay(const QWidget *context) {
    // Taken from the gallery's clock, not the system date, so the rows keep their place relative
    // to the day the scene shows.
    const QDate today = Gallery::clock().now().date();
    const auto text = [&](const char *en, const char *ru) { return Gallery::sample(context, en, ru); };
    // A start or end time counts only together with a day; without one it is dropped and the row
    // stays undated.
    const auto make = [&](const QString &id, const QString &title, ActivityType type,
                          std::optional<QDate> day, std::optional<QTime> start, std::optional<QTime> end,
                          const QString &description = {}) {
        Activity::Fields f;
        f.id = id;
        f.title = title;
        f.description = description;
        f.type = type;
        f.createdAt = QDateTime(today.addDays(-30), QTime(8, 0));
        if (day) f.dueDate = day->startOfDay();
        if (day && start) f.dueTime = QDateTime(*day, *start);
        if (day && end) f.endTime = QDateTime(*day, *end);
        return Activity(f);
    };
    // Other scenes rely on these rows: the half-swiped list looks up "standup" by id, and the
    // reschedule sheet takes "review" by its index, 2. "call" has a day but no time, "tax" is two
    // days overdue, and the last two have no day.
    QList<Activity> list = {
        make("run", text("Morning run", "Утренняя пробежка"), ActivityType::habit, today, QTime(7, 0),
             QTime(7, 45)),
        make("standup", text("Team stand-up", "Планёрка"), ActivityType::event, today, QTime(9, 30),
             QTime(9, 45)),
        make("review",
             text("Review the quarterly plan with the design team",
                  "Разобрать квартальный план с дизайнерами"),
             ActivityType::task, today, QTime(11, 0), QTime(12, 30),
             text("Bring the numbers from March and the open questions.",
                  "Взять цифры за март и открытые вопросы.")),
        make("call", text("Call the bank", "Позвонить в банк"), ActivityType::task, today, std::nullopt,
             std::nullopt),
        make("tax", text("Send the tax form", "Отправить декларацию"), ActivityType::task, today.addDays(-2),
             std::nullopt, std::nullopt),
        make("book", text("Read a chapter", "Прочитать главу"), ActivityType::habit, std::nullopt,
             std::nullopt, std::nullopt),
        make("ideas", text("Sort the idea box", "Разобрать идеи"), ActivityType::task, std::nullopt,
             std::nullopt, std::nullopt),
    };
    return list;
}

// Shared start of all the scenes. The shell goes into the scope before it gets its data, and the
// pending events are then processed so that callers find it laid out when they scroll it or ask
// for a row's position.
MobileShell *buildShell(UiScope &scope, bool listFirst, TimelineDisplayMode display) {
    auto *shell = new MobileShell({.onOpenSettings = [] {},
                                   .initialViewIsList = listFirst,
                                   .initialDisplayMode = display,
                                   .clock = &Gallery::clock()});
    scope.setContent(shell);
    shell->setData(sampleDay(&scope), {});
    QApplication::processEvents();
    return shell;
}

Gallery::Scene listScene(const char *name, bool halfSwiped) {
    return {QString::fromLatin1(name), {400, 900}, [halfSwiped](UiScope &scope) {
                MobileShell *shell = buildShell(scope, true, TimelineDisplayMode::timeline);
                Gallery::advance(&scope, 50ms);
                if (!halfSwiped) return;
                auto *list = shell->findChild<MobileListMode *>();
                // The row rectangle is in the list's own coordinates, so its centre serves
                // directly as the local position of the events; only the global position has to be
                // mapped.
                const QPointF start = list->rowRect(QStringLiteral("standup")).center();
                QMouseEvent press(QEvent::MouseButtonPress, start, list->mapToGlobal(start), Qt::LeftButton,
                                  Qt::LeftButton, {});
                QApplication::sendEvent(list, &press);
                // Six moves of 12 pixels each drag the row 72 pixels to the right. No release
                // event follows, so the swipe is still under way when the picture is taken.
                for (int i = 1; i <= 6; ++i) {
                    const QPointF at = start + QPointF(12.0 * i, 0);
                    // A move event names no button of its own; the held left button goes into the
                    // second argument, and without it this would be plain hovering.
                    QMouseEvent move(QEvent::MouseMove, at, list->mapToGlobal(at), Qt::NoButton,
                                     Qt::LeftButton, {});
                    QApplication::sendEvent(list, &move);
                }
                // Paints at once instead of queuing an update, so the last move is drawn before
                // the scene function returns.
                scope.repaint();
            }};
}

Gallery::Scene floatingBarScene() {
    return {QStringLiteral("compact-floating-bar"), {400, 700}, [](UiScope &scope) {
                MobileShell *shell = buildShell(scope, true, TimelineDisplayMode::timeline);
                // A scroll bar clamps to its range, so the sample rows must overflow the 700-pixel
                // window by at least 150 for the full offset. The time advanced afterwards lets
                // the shell respond to the scroll.
                shell->scrollArea()->verticalScrollBar()->setValue(150);
                Gallery::advance(&scope, 400ms);
            }};
}

Gallery::Scene pickerScene() {
    return {QStringLiteral("compact-mode-picker"), {400, 600}, [](UiScope &scope) {
                MobileShell *shell = buildShell(scope, true, TimelineDisplayMode::timeline);
                Gallery::advance(&scope, 50ms);
                // The picker is a child of the shell, so it can be found only once buildShell()
                // has run.
                shell->findChild<CollapsedModePicker *>()->open();
                Gallery::advance(&scope, 200ms);
            }};
}

Gallery::Scene calendarScene() {
    return {QStringLiteral("compact-month-calendar"), {400, 800}, [](UiScope &scope) {
                // The one scene that starts on the timeline side instead of the list, with the
                // calendar as its display mode.
                buildShell(scope, false, TimelineDisplayMode::calendar);
                Gallery::advance(&scope, 50ms);
            }};
}

Gallery::Scene rescheduleScene() {
    return {QStringLiteral("compact-reschedule-sheet"), {400, 800}, [](UiScope &scope) {
                MobileShell *shell = buildShell(scope, true, TimelineDisplayMode::timeline);
                Gallery::advance(&scope, 50ms);
                // Index 2 is the "review" task, which has both a start and an end time. Reordering
                // sampleDay() would change which activity the sheet shows.
                const Activity activity = sampleDay(&scope).at(2);
                showTimelineRescheduleSheet(shell, activity, Gallery::clock().now().date(), nullptr,
                                            [](std::optional<RescheduleResult>) {});
                Gallery::advance(&scope, 400ms);
            }};
}

// The initializer does the work: it runs during static initialization and registers the scenes,
// and the value itself is not read here. No QApplication exists at that point, so the scene
// functions only return a name, a size and a lambda, and widgets are created when the lambda is
// called.
const bool kActivitiesCompactScenesRegistered = Gallery::addScenes({
    listScene("compact-list", false),
    listScene("compact-list-half-swiped", true),
    floatingBarScene(),
    pickerScene(),
    calendarScene(),
    rescheduleScene(),
});

} // namespace
