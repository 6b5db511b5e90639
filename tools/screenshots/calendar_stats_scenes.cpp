// Gallery scenes of the month calendar and the day statistics panel.
#include "gallery.h"

#include "core/clock/manual_clock.h"
#include "features/activities/domain/entities/activity.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/stats/day_stats_panel.h"
#include "shared/widgets/ui_scope.h"

#include <QBoxLayout>

using namespace std::chrono_literals;
using Gallery::sample;

namespace {

// The scene is built later than it is registered, so the lambda keeps its own copies of `selected`
// and `options`, and `name` is turned into a QString at once.
Gallery::Scene calendarScene(const char *name, QDate selected, MonthCalendar::Options options, QSize size) {
    return {QString::fromLatin1(name), size, [selected, options](UiScope &scope) {
                auto *page = new QWidget;
                auto *layout = new QVBoxLayout(page);
                // A scope without a scale of its own counts as 1. Margins are 16 logical pixels
                // times the scale with the fraction dropped, so 1.5 gives 24 and 1.25 gives 20.
                const double s = scope.ownScale().value_or(1);
                layout->setContentsMargins(int(16 * s), int(16 * s), int(16 * s), int(16 * s));
                // The captured options are const inside this lambda, so the time goes into a copy.
                // It is read when the scene is built, not when it is registered, and therefore
                // follows the gallery's clock.
                MonthCalendar::Options withNow = options;
                withNow.now = Gallery::clock().now();
                auto *calendar = new MonthCalendar(selected, withNow);
                // An expanding calendar gets no alignment, which lets it take the full width of
                // its layout cell. Otherwise it keeps its own size and sits centred at the top.
                layout->addWidget(calendar, 0,
                                  options.expand ? Qt::Alignment() : Qt::AlignHCenter | Qt::AlignTop);
                layout->addStretch(1);
                scope.setContent(page);
            }};
}

// The result depends on the day of the month alone, so each month shows the same pattern. An empty
// result means the day has no colour of its own.
std::optional<QColor> completionOf(QDate day) {
    // A few days coloured by how much of them was done, as the statistics page does.
    const AppColors &colors = AppColors::light();
    // Days 5, 10, 15, 20, 25 and 30 leave 0 and get the colour of three done out of three; 2, 7,
    // 12, 17, 22 and 27 get one out of three. The selected 20 June is thus a coloured day.
    switch (day.day() % 5) {
    case 0:
        return colors.completionColor(3, 3);
    case 2:
        return colors.completionColor(1, 3);
    default:
        return std::nullopt;
    }
}

// Makes one activity due at the start of the gallery's current day. The id comes from `index`, so
// indexes must differ within a list, and `context` decides which title is used.
Activity activity(int index, const QWidget *context, ActivityType type, bool done, const char *en,
                  const char *ru) {
    Activity::Fields f;
    f.id = QStringLiteral("g%1").arg(index);
    f.title = sample(context, en, ru);
    f.type = type;
    f.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
    f.dueDate = Gallery::clock().now().date().startOfDay();
    f.status = done ? ActivityStatus::completed : ActivityStatus::notStarted;
    return Activity(f);
}

// The first `done` of the `planned` activities are completed and the rest are not started.
Gallery::Scene statsScene(const char *name, int planned, int done, DayStatsPanel::Options options,
                          bool animate) {
    return {QString::fromLatin1(name), {380, 460}, [=](UiScope &scope) {
                auto *page = new QWidget;
                auto *layout = new QVBoxLayout(page);
                const double s = scope.ownScale().value_or(1);
                layout->setContentsMargins(int(16 * s), int(16 * s), int(16 * s), int(16 * s));
                auto *panel = new DayStatsPanel(options);
                layout->addWidget(panel);
                layout->addStretch(1);
                // The panel goes into the scope before the titles are picked, because a widget
                // takes its locale from its parents and `activity` reads the panel's.
                scope.setContent(page);
                const char *titles[][2] = {
                    {"Morning run", "Утренняя пробежка"},
                    {"Reply to emails", "Ответить на письма"},
                    {"Team meeting", "Встреча команды"},
                    {"Read 30 pages", "Прочитать 30 страниц"},
                    {"Water the plants", "Полить растения"},
                    {"Pay the rent", "Оплатить аренду"},
                    {"Dentist", "Стоматолог"},
                    {"Meditate", "Медитация"},
                    {"Plan the week", "Спланировать неделю"},
                    {"Call mum", "Позвонить маме"},
                };
                QList<Activity> activities;
                for (int i = 0; i < planned; ++i) {
                    // Types repeat in threes: five activities get the values 0, 1, 2, 0, 1. Titles
                    // repeat after ten in the same way, so `planned` may exceed the table.
                    const auto type = static_cast<ActivityType>(i % 3);
                    activities.append(
                        activity(i, panel, type, i < done, titles[i % 10][0], titles[i % 10][1]));
                }
                // Set before the day, so the choice already holds when the panel receives its
                // numbers.
                panel->setAnimate(animate);
                panel->setDay(Gallery::clock().now().date(), activities, {});
                Gallery::advance(&scope, 600ms);
            }};
}

// The bool exists for its initializer, which registers the scenes at start-up. "two-of-five" plans
// one activity more than its `maxItems` of 4, and "ring-held" is the one panel built with
// animation off.
const bool kCalendarStatsScenesRegistered = Gallery::addScenes({
    calendarScene("calendar-june-2026", QDate(2026, 6, 17), {.showToday = true}, {320, 380}),
    calendarScene("calendar-march-2026", QDate(2026, 3, 14), {.firstDate = QDate(2026, 3, 10)}, {320, 380}),
    calendarScene("calendar-june-2026-coloured", QDate(2026, 6, 20),
                  {.dayColor = completionOf, .showToday = true}, {320, 380}),
    calendarScene("calendar-june-2026-expanded", QDate(2026, 6, 17),
                  {.showToday = true, .cellExtent = 52, .circleDiameter = 40, .expand = true}, {640, 460}),
    statsScene("day-stats-nothing-planned", 0, 0, {.showFullStatistics = true}, true),
    statsScene("day-stats-two-of-five", 5, 2, {.maxItems = 4, .showRemaining = true}, true),
    statsScene("day-stats-all-done", 4, 4, {.maxItems = 8, .showRemaining = true}, true),
    statsScene("day-stats-ten-done-pill", 10, 10,
               {.maxItems = 4, .showRemaining = false, .showFullStatistics = true}, true),
    statsScene("day-stats-ring-held", 6, 3, {.maxItems = 8, .showRemaining = true}, false),
});

} // namespace
