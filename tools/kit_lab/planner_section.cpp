// Lab sections of the planner's shared pieces: the timeline, the month calendar with the day
// statistics beside it, the anchored menu and the tag chips.
#include "kit_lab.h"

#include "app/theme/app_colors.h"
#include "features/activities/domain/entities/activity.h"
#include "shared/widgets/controls/selected_tag_chips.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/stats/day_stats_panel.h"
#include "shared/widgets/timeline/block/timeline_pill_card.h"
#include "shared/widgets/timeline/timeline_canvas.h"
#include "shared/widgets/timeline/timeline_metrics.h"
#include "shared/widgets/ui_scope.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>

namespace {

// Adds three lab sections built around the planner's widgets: a timeline that gains a card for
// each create request, a calendar that drives a statistics panel, and a menu area above tag chips.
// The builders run on each opening, so cards added to the timeline are gone after a rebuild.
// Widgets are wired to each other through lambdas that capture raw pointers, with one of the
// widgets as the connection's context, and the user's actions end in KitLab::report. Sample
// activities are computed from the date, so a day looks the same each time it is selected.
void buildTimeline(QWidget *page) {
    auto *layout = new QVBoxLayout(page);
    auto *canvas = new TimelineCanvas;
    canvas->setObjectName(QStringLiteral("lab_timeline"));
    const QDateTime now = QDateTime::currentDateTime();
    canvas->setDays(now.date(), 3, 3);
    canvas->setContentHeight(TimelineMetrics::kBandBottom + 12 * 46);
    canvas->setNow(now);
    // The painter and the create handler share this list and both outlive this function, so each
    // holds a shared pointer to it.
    auto items = std::make_shared<QList<std::pair<QRectF, QString>>>();
    canvas->setItemPainter([canvas, items](QPainter &painter, const QRectF &) {
        const AppColors &c = UiScope::themeFor(canvas).colors;
        for (const auto &[box, title] : *items) {
            TimelinePillCard{.title = title, .icon = AppIcons::kDefaultActivity, .color = c.accentBlue}.paint(
                painter, box, c);
        }
    });
    QObject::connect(canvas, &TimelineCanvas::createRequested, canvas, [canvas, items](const QDateTime &at) {
        // The position needs a day offset from the base day, negative for earlier days, and the
        // time as a fraction of hours: 09:30 is 34,200,000 ms, which gives 9.5.
        const QDate base = canvas->baseDay();
        const double x = TimelineMetrics::xOf(canvas->daysBefore(), int(base.daysTo(at.date())),
                                              at.time().msecsSinceStartOfDay() / 3'600'000.0);
        // Cards go down twelve rows and then start again at the top, so the 13th shares row 0 with
        // the first. Row 11 starts at 10 + 11 * 46 = 516 below the band and ends at 552, exactly
        // the 12 * 46 of the content height set above.
        const int row = int(items->size() % 12);
        items->append(
            {QRectF(x, TimelineMetrics::kBandBottom + 10 + row * 46, TimelineMetrics::kHourWidth, 36),
             at.toString(QStringLiteral("dd.MM HH:mm"))});
        // Appending to the list does not repaint by itself; the item painter sees the new card on
        // the next paint.
        canvas->viewport()->update();
        KitLab::report(QStringLiteral("create %1").arg(at.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    });
    layout->addWidget(canvas);
    // Starts the view at 08:00 of the base day. The 3 has to stay in step with the day range given
    // to setDays, where the create handler asks the canvas instead.
    canvas->setScroll(TimelineMetrics::xOf(3, 0, 8), 0);
}

// Makes up a day's activities from its day of the month and the seed, with no randomness. For the
// 14th and seed 0, 1 + 14 % 5 gives five activities, and 14 % 6 = 2 marks the first two completed.
QList<Activity> sampleDay(QDate day, int seed) {
    QList<Activity> activities;
    const char *titles[] = {"Morning run", "Reply to emails", "Team meeting", "Read 30 pages",
                            "Water the plants"};
    // With a seed of zero or more this stays within 1 to 5, which keeps the index inside the five
    // titles; a larger modulus needs more titles.
    const int planned = 1 + (day.day() + seed) % 5;
    for (int i = 0; i < planned; ++i) {
        Activity::Fields f;
        f.id = QStringLiteral("lab-%1-%2").arg(day.toString(Qt::ISODate)).arg(i);
        f.title = QString::fromLatin1(titles[i]);
        f.type = static_cast<ActivityType>(i % 3);
        f.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
        f.dueDate = day.startOfDay();
        // The remainder runs from 0 to planned, so days range from nothing done to everything
        // done. The 15th with seed 0 has one activity, and 15 % 2 = 1 completes it.
        f.status = i < (day.day() % (planned + 1)) ? ActivityStatus::completed : ActivityStatus::notStarted;
        activities.append(Activity(f));
    }
    return activities;
}

void buildCalendar(QWidget *page) {
    auto *row = new QHBoxLayout(page);
    auto *calendar = new MonthCalendar(QDate::currentDate(), MonthCalendar::Options{.showToday = true});
    calendar->setObjectName(QStringLiteral("lab_calendar"));
    auto *panel = new DayStatsPanel(
        DayStatsPanel::Options{.maxItems = 4, .showRemaining = true, .showFullStatistics = true});
    panel->setFixedWidth(340);
    row->addWidget(calendar, 0, Qt::AlignTop);
    row->addSpacing(24);
    row->addWidget(panel, 0, Qt::AlignTop);
    row->addStretch(1);
    // Captures only pointers, so the copies kept by the connections stay usable after this
    // function returns. The month is read after the selection is set, so the report gives the
    // month the calendar then shows.
    auto show = [calendar, panel](QDate day) {
        calendar->setSelectedDate(day);
        panel->setDay(day, sampleDay(day, 0), {});
        KitLab::report(QStringLiteral("selected %1, showing %2")
                           .arg(day.toString(Qt::ISODate),
                                calendar->visibleMonth().toString(QStringLiteral("yyyy-MM"))));
    };
    QObject::connect(calendar, &MonthCalendar::daySelected, calendar, show);
    QObject::connect(calendar, &MonthCalendar::todayRequested, calendar,
                     [show] { show(QDate::currentDate()); });
    QObject::connect(panel, &DayStatsPanel::fullStatisticsRequested, panel,
                     [] { KitLab::report(QStringLiteral("full statistics")); });
    // Fills the panel directly rather than through show, so opening the section does not report a
    // selection nobody made.
    panel->setDay(QDate::currentDate(), sampleDay(QDate::currentDate(), 0), {});
    calendar->setFocus();
}

// The order matters: openMenu uses the value as an index into its array of names, so a new choice
// needs a name at the same place.
enum class Choice { edit, duplicate, move, remove };

void openMenu(QWidget *context, QPoint globalPosition) {
    const QList<AnchoredMenuEntry<Choice>> entries = {
        AnchoredMenuOption<Choice>{Choice::edit, QStringLiteral("Edit"), AppIcons::kSettingsOutlined},
        AnchoredMenuOption<Choice>{Choice::duplicate, QStringLiteral("Duplicate"), {}, true},
        AnchoredMenuOption<Choice>{Choice::move, QStringLiteral("Move to another day")},
        AnchoredMenuDivider<Choice>{},
        AnchoredMenuOption<Choice>{Choice::remove, QStringLiteral("Delete"), {}, false, true},
    };
    // The callback gets an empty optional when there is no choice, and that is reported too, so a
    // script sees an outcome either way.
    showAnchoredMenu<Choice>(context, globalPosition, entries, [](std::optional<Choice> choice) {
        static const char *names[] = {"edit", "duplicate", "move", "delete"};
        KitLab::report(choice ? QStringLiteral("menu %1").arg(QLatin1String(names[int(*choice)]))
                              : QStringLiteral("menu none"));
    });
}

// A surface that opens the menu where the button goes down, or at its centre on Enter.
class MenuArea final : public QLabel {
public:
    MenuArea() : QLabel(QStringLiteral("Click anywhere here, or focus and press Enter, to open the menu")) {
        setObjectName(QStringLiteral("lab_menu_area"));
        setAlignment(Qt::AlignCenter);
        // A QLabel takes no keyboard focus by default; without this the Enter handling below would
        // not be reached by Tab or click.
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(300);
    }

protected:
    // The button is not checked, so a right or middle press opens the menu as well.
    void mousePressEvent(QMouseEvent *event) override { openMenu(this, event->globalPosition().toPoint()); }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // openMenu expects global coordinates, while rect() is in the widget's own.
            openMenu(this, mapToGlobal(rect().center()));
            return;
        }
        QLabel::keyPressEvent(event);
    }
};

void buildMenusAndChips(QWidget *page) {
    auto *column = new QVBoxLayout(page);
    column->addWidget(new MenuArea, 1);
    // Removal is only reported here; this callback does not set the tags again.
    auto *chips = new SelectedTagChips(
        [](const QString &id) { KitLab::report(QStringLiteral("remove tag %1").arg(id)); });
    chips->setTags({Tag(Tag::Fields{.id = "work", .name = "Work", .color = 0xFF0A84FF}),
                    Tag(Tag::Fields{.id = "health", .name = "Health", .color = 0xFF30D158}),
                    Tag(Tag::Fields{.id = "family", .name = "Family", .color = 0xFFFF9F0A})});
    column->addWidget(chips);
}

// The chain goes on only while addLabSection returns true, which it always does; a false from one
// call would skip the sections after it.
const bool kPlannerSectionRegistered =
    KitLab::addLabSection(QStringLiteral("Timeline"), buildTimeline) &&
    KitLab::addLabSection(QStringLiteral("Calendar"), buildCalendar) &&
    KitLab::addLabSection(QStringLiteral("Menu and chips"), buildMenusAndChips);

} // namespace
