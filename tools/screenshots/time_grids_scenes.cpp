// Gallery scenes of the activity time views: the horizontal timeline with a selection, a rubber
// band and a block mid-drag; the days grid at 3 and 7 days with the hover button and the resize
// bar; the compact grid; and a completion with its confetti and undo plate.
#include "gallery.h"
#include "statistics_sample.h"

#include "core/clock/manual_clock.h"
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/days/mobile_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/mobile_timeline_mode.h"
#include "features/activities/presentation/widgets/activities_page/shared/activity_completion_feedback.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_column.h"
#include "shared/widgets/timeline/timeline_canvas.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Builds one activity that starts and ends on the same day. `context` is used to choose between
// the two titles; an empty `end` leaves the activity without an end time, and `parent` takes the
// id of another activity.
Activity sampleActivity(const QWidget *context, const QString &id, const char *english, const char *russian,
                        QDate day, QTime start, std::optional<QTime> end,
                        ActivityType type = ActivityType::task,
                        std::optional<QString> parent = std::nullopt) {
    Activity::Fields f;
    f.id = id;
    f.title = Gallery::sample(context, english, russian);
    f.type = type;
    // Counted back from the activity's own day, not from today: one planned for tomorrow was
    // created nine days ago.
    f.createdAt = QDateTime(day.addDays(-10), QTime(8, 0));
    // The due date holds the start of the day, while the due time below repeats the date together
    // with the clock time.
    f.dueDate = day.startOfDay();
    f.dueTime = QDateTime(day, start);
    if (end) f.endTime = QDateTime(day, *end);
    f.parentActivityId = parent;
    return Activity(std::move(f));
}

// The scenes rely on these ids and on the order: "report" is expanded, "run" dragged, "standup"
// hovered and "lunch" resized, and the completion scene takes entry 0. The times overlap on
// purpose of layout: both children lie within the report's 10:00 to 12:30, and the open-ended call
// starts at 13:30, halfway through lunch.
QList<Activity> sampleDay(const QWidget *context, QDate today) {
    return {
        sampleActivity(context, "standup", "Stand-up", "Планёрка", today, QTime(9, 0), QTime(9, 30),
                       ActivityType::event),
        sampleActivity(context, "report", "Quarterly report", "Квартальный отчёт", today, QTime(10, 0),
                       QTime(12, 30)),
        sampleActivity(context, "draft", "Draft the outline", "Набросать план", today, QTime(10, 15),
                       QTime(11, 0), ActivityType::task, QStringLiteral("report")),
        sampleActivity(context, "figures", "Check the figures", "Проверить цифры", today, QTime(11, 30),
                       QTime(12, 15), ActivityType::task, QStringLiteral("report")),
        sampleActivity(context, "run", "Evening run", "Вечерняя пробежка", today, QTime(18, 0), QTime(19, 0),
                       ActivityType::habit),
        sampleActivity(context, "read", "Read a chapter", "Прочитать главу", today, QTime(23, 0),
                       QTime(23, 30), ActivityType::habit),
        sampleActivity(context, "lunch", "Lunch with Sam", "Обед с Сэмом", today, QTime(13, 0), QTime(14, 0),
                       ActivityType::event),
        sampleActivity(context, "call", "Call the bank", "Позвонить в банк", today, QTime(13, 30),
                       std::nullopt),
        sampleActivity(context, "plan", "Plan the week", "Спланировать неделю", today.addDays(1), QTime(9, 0),
                       QTime(10, 0)),
        sampleActivity(context, "gym", "Gym", "Спортзал", today.addDays(2), QTime(7, 30), QTime(8, 30),
                       ActivityType::habit),
        sampleActivity(context, "review", "Code review", "Ревью кода", today.addDays(-1), QTime(15, 0),
                       QTime(16, 30)),
    };
}

// Each scene keeps its sample until the next one is built.
StatisticsSample &sample() {
    // One static serves every scene of these time views, so each call destroys the sample handed
    // out before. A scene should call this once and keep the reference.
    static std::unique_ptr<StatisticsSample> kept;
    kept = std::make_unique<StatisticsSample>(false, false, true, true);
    return *kept;
}

// `at` is in the target's own coordinates, and `buttons` is what is held down during the event.
void sendMouse(QWidget *target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    // Qt reports no causing button for a move, even in a drag; the held button shows up in
    // `buttons` alone. Presses name the left button in both places.
    QMouseEvent event(type, at, target->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    // sendEvent delivers synchronously, so the event can live on the stack and the widget has
    // reacted by the time this returns.
    QApplication::sendEvent(target, &event);
}

Gallery::Scene timelineScene() {
    return {QStringLiteral("activities-timeline"), {1280, 520}, [](UiScope &scope) {
                // Today comes from the gallery's clock, the same one the mode is given, so the
                // activities and the current time agree.
                const QDate today = Gallery::clock().now().date();
                // The sample supplies the bloc, but the activities shown are those of sampleDay,
                // passed in directly.
                auto *mode = new DesktopTimelineMode(sample().bloc(), Gallery::clock(),
                                                     {.activities = sampleDay(&scope, today),
                                                      .selectedDate = today.startOfDay(),
                                                      .onRefresh = {},
                                                      .exceptions = {}});
                scope.setContent(mode);
                QApplication::processEvents();
                Gallery::advance(&scope, 700ms);
                mode->toggleParentExpand(QStringLiteral("report"), 0);
                TimelineCanvas *canvas = mode->canvas();
                // A day is 1200 wide, 24 hours of 50, so a position is 7 whole days plus the hour
                // times 50. Here 8400 + 400 = 8800 puts eight o'clock at the left edge.
                canvas->setScroll(7 * 1200 + 8 * 50, 0);
                // A selection made with a rubber band, and another band being drawn.
                TimelineDragSelection &drag = mode->dragSelection();
                // The band runs from x 8845 to 8870. The stand-up starts at nine, x 8850, so the
                // band crosses its left edge.
                drag.onMarqueeStart(QPointF(7 * 1200 + 8.9 * 50, 1));
                drag.onMarqueeUpdate(QPointF(7 * 1200 + 9.4 * 50, 30));
                // Ending the first band completes it before the second starts. The second, from x
                // 9200 to 9275, gets no end call and so stays on screen as a band in progress.
                drag.onMarqueeEnd();
                drag.onMarqueeStart(QPointF(7 * 1200 + 16 * 50, 150));
                drag.onMarqueeUpdate(QPointF(7 * 1200 + 17.5 * 50, 240));
                // The run mid-drag, an hour later.
                if (const TimelineBlockLayout *run = mode->timelineLayout().block(QStringLiteral("run_0"))) {
                    // The block is taken hold of at the middle of its width. If the layout has no
                    // such block, the scene goes on without a drag.
                    drag.onBlockDragStart(run->activity, run->block.left(), run->block.width(),
                                          run->block.width() / 2, 0);
                    // 50 is one hour of width. No end call follows, which keeps the block in
                    // mid-drag for the picture.
                    drag.onBlockDragUpdate(50, 0);
                }
                Gallery::advance(&scope, 100ms);
            }};
}

// The callback captures the two plain values by copy because it runs after this function has
// returned; the name and size are used up at once.
Gallery::Scene daysScene(const char *name, QSize size, int days, bool hoverAndResize) {
    return {
        QString::fromLatin1(name), size, [days, hoverAndResize](UiScope &scope) {
            const QDate today = Gallery::clock().now().date();
            // With more than three days the grid starts yesterday, which brings the code review
            // into view and moves today to the second column.
            auto *mode = new DesktopDaysMode(sample().bloc(), Gallery::clock(),
                                             {.activities = sampleDay(&scope, today),
                                              .exceptions = {},
                                              .selectedDate = today.addDays(days > 3 ? -1 : 0).startOfDay(),
                                              .daysCount = days,
                                              .sliderDaysCount = days});
            scope.setContent(mode);
            QApplication::processEvents();
            Gallery::advance(&scope, 700ms);
            DaysTimeGrid *grid = mode->grid();
            // Half past eight goes to the top: 8.5 hours of 80 is 680 in grid units, which
            // widgetPointAt turns into widget pixels. A scroll bar clamps its value to its range,
            // so this has to wait until the grid has been laid out.
            mode->scrollArea()->verticalScrollBar()->setValue(int(grid->widgetPointAt({0, 8.5 * 80}).y()));
            if (hoverAndResize) {
                // Today's column: index 1 when the grid starts yesterday, index 0 when it starts
                // today.
                const int index = days > 3 ? 1 : 0;
                const auto &blocks = grid->blocksOfDay(index);
                // A move with no button held, over the centre of the stand-up, is what brings up
                // the hover state. It comes before the press below.
                for (const DaysTimeGrid::Block &b : blocks) {
                    if (b.activity.id() == QLatin1String("standup"))
                        sendMouse(grid, QEvent::MouseMove, grid->widgetPointAt(b.rect.center()),
                                  Qt::NoButton);
                }
                for (const DaysTimeGrid::Block &b : blocks) {
                    if (b.activity.id() != QLatin1String("lunch")) continue;
                    // The press lands 4 grid units above the block's lower edge, where the resize
                    // bar is, and not in the body of the block.
                    const QPointF strip = grid->widgetPointAt({b.rect.center().x(), b.rect.bottom() - 4});
                    sendMouse(grid, QEvent::MouseButtonPress, strip, Qt::LeftButton);
                    // The 40 is added after the conversion, so it is in widget pixels. No release
                    // is sent, so the resize is still under way when the scene is drawn.
                    sendMouse(grid, QEvent::MouseMove, strip + QPointF(0, 40), Qt::LeftButton);
                }
            }
            Gallery::advance(&scope, 100ms);
        }};
}

Gallery::Scene compactDaysScene() {
    return {QStringLiteral("activities-days-compact"), {400, 780}, [](UiScope &scope) {
                const QDate today = Gallery::clock().now().date();
                auto *area = new QScrollArea;
                area->setFrameShape(QFrame::NoFrame);
                // Lets the grid follow the width of the viewport instead of keeping its own size
                // hint.
                area->setWidgetResizable(true);
                auto *mode = new MobileDaysMode(sample().bloc(), Gallery::clock(),
                                                {.activities = sampleDay(&scope, today),
                                                 .exceptions = {},
                                                 .startDay = today,
                                                 .daysCount = 3,
                                                 .now = Gallery::clock().now()});
                // The scroll area takes ownership of the mode, and the scope is then given the
                // area as its content.
                area->setWidget(mode);
                scope.setContent(area);
                QApplication::processEvents();
                // The same 08:30 position as in the desktop grid, again after events have run so
                // that the scroll range is known.
                area->verticalScrollBar()->setValue(int(mode->grid()->widgetPointAt({0, 8.5 * 80}).y()));
                Gallery::advance(&scope, 100ms);
            }};
}

// The compact day: a night shift carried over from yesterday, a description, a parent with two
// children, gaps long and short.
QList<Activity> sampleCompactDay(const QWidget *context, QDate today) {
    // Starts from the common day and appends the shift at the end, so the positions of the other
    // activities do not change.
    QList<Activity> day = sampleDay(context, today);
    // Filled by hand because sampleActivity puts the start and end on one day and sets no end
    // date.
    Activity::Fields shift;
    shift.id = QStringLiteral("shift");
    shift.title = Gallery::sample(context, "Night shift", "Ночная смена");
    shift.type = ActivityType::event;
    shift.createdAt = QDateTime(today.addDays(-10), QTime(8, 0));
    shift.dueDate = today.addDays(-1).startOfDay();
    shift.endDate = today.startOfDay();
    // The shift runs from 22:00 yesterday to 07:30 today, nine and a half hours. The due date and
    // time carry yesterday, the end date and time today; the two pairs must agree.
    shift.dueTime = QDateTime(today.addDays(-1), QTime(22, 0));
    shift.endTime = QDateTime(today, QTime(7, 30));
    day << Activity(std::move(shift));
    for (Activity &activity : day) {
        if (activity.id() == QStringLiteral("report")) {
            // copyWith returns a new activity, so the result is assigned back through the
            // reference into the list.
            activity = activity.copyWith(
                {.description = Gallery::sample(context, "Numbers for March, then the summary for the board.",
                                                "Цифры за март, затем сводка для правления.")});
        }
    }
    return day;
}

Gallery::Scene compactTimelineScene(const char *name, bool expanded) {
    return {QString::fromLatin1(name), {400, 780}, [expanded](UiScope &scope) {
                const QDate today = Gallery::clock().now().date();
                auto *area = new QScrollArea;
                area->setFrameShape(QFrame::NoFrame);
                area->setWidgetResizable(true);
                auto *page = new QWidget;
                // The compact shell's page colour, which the time labels cut the axis with.
                QPalette palette = page->palette();
                palette.setColor(QPalette::Window, UiScope::themeFor(&scope).colors.background);
                page->setPalette(palette);
                // A plain child widget does not paint its background by itself; without this the
                // palette colour set above would not show.
                page->setAutoFillBackground(true);
                auto *column = new QVBoxLayout(page);
                column->setContentsMargins(0, 0, 0, 0);
                // The view gets `now` as a fixed value here, not a clock, so it must be read from
                // the gallery's clock like `today`.
                auto *mode = new MobileTimelineMode({.activities = &sample().bloc()},
                                                    {.activities = sampleCompactDay(&scope, today),
                                                     .selectedDay = today,
                                                     .now = Gallery::clock().now(),
                                                     .isDark = UiScope::themeFor(&scope).isDark,
                                                     .viewMode = ViewMode::timeline});
                column->addWidget(mode);
                // The page grows to fill the viewport; the stretch takes the spare height so that
                // the timeline keeps to the top.
                column->addStretch();
                area->setWidget(page);
                scope.setContent(area);
                QApplication::processEvents();
                if (expanded) {
                    // Expanding changes the height of the column, so events run once more before
                    // the now line is measured and the scroll range used.
                    mode->column()->toggleExpanded(QStringLiteral("report"));
                    QApplication::processEvents();
                    // Centres the now line: in a viewport 780 high, a line at 1000 gives a scroll
                    // value of 610. When there is no now line the page stays at the top.
                    if (const std::optional<double> now = mode->column()->nowLineTop())
                        area->verticalScrollBar()->setValue(int(*now - area->viewport()->height() / 2));
                }
                // Past the badge's cross-fade into the chevron.
                Gallery::advance(&scope, 300ms);
            }};
}

Gallery::Scene completionScene() {
    return {
        QStringLiteral("activities-completion"), {1100, 700}, [](UiScope &scope) {
            const QDate today = Gallery::clock().now().date();
            // Kept in a variable because the list is needed twice, for the grid and for the
            // activity completed below.
            const QList<Activity> day = sampleDay(&scope, today);
            // Taken once for both the grid and the feedback; a second call to sample() would
            // destroy the bloc the grid is using.
            StatisticsSample &world = sample();
            auto *mode = new DesktopDaysMode(world.bloc(), Gallery::clock(),
                                             {.activities = day,
                                              .exceptions = {},
                                              .selectedDate = today.startOfDay(),
                                              .daysCount = 3,
                                              .sliderDaysCount = 3});
            scope.setContent(mode);
            QApplication::processEvents();
            Gallery::advance(&scope, 700ms);
            // Completes the stand-up, the first entry of the day. The feedback object is a
            // temporary and is gone after this statement, so what is drawn during the advance
            // below cannot depend on it.
            ActivityCompletionFeedback(world.bloc(), Gallery::clock()).toggleCompletion(day[0], mode, today);
            // Stops while the confetti and the undo plate are still to be seen; a different time
            // gives a different picture.
            Gallery::advance(&scope, 600ms);
        }};
}

// Registers the scenes at program start. The `true` on the days grids turns on the hover and the
// resize, and on the compact timeline it expands the report and scrolls to the now line.
const bool kRegistered = Gallery::addScenes({
    timelineScene(),
    daysScene("activities-days-3", {1100, 900}, 3, true),
    daysScene("activities-days-7", {1280, 900}, 7, true),
    compactDaysScene(),
    compactTimelineScene("activities-timeline-compact", false),
    compactTimelineScene("activities-timeline-compact-expanded", true),
    completionScene(),
});

} // namespace
