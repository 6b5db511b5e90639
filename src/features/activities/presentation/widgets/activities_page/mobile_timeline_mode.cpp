/*
 * Shows one day as a list, a timeline or an empty state, and carries out the actions started from
 * them. Each new set of inputs goes through one refresh, which drops stale caches, picks the view
 * to show, feeds that view and then places it. Sizes and positions are worked out by hand from the
 * view picked, so a height change in a child, a resize or a show leads back to the same placement
 * step. Completing and reordering go to the activities bloc, while rescheduling passes through a
 * sheet and then a mutation controller that exists only when there is a bloc.
 */
#include "features/activities/presentation/widgets/activities_page/mobile_timeline_mode.h"

#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/date_format_helper.h"
#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/series/time_anchor.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/widgets/activities_page/mobile_list_mode.h"
#include "features/activities/presentation/widgets/activities_page/shared/activity_completion_feedback.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_column.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_day_view.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/recurring_time_dialog.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/empty_state.h"

#include <QAbstractScrollArea>
#include <QEvent>

#include <algorithm>
#include <memory>

namespace {

// The guarded pointer is taken by value, so the coroutine has its own copy. A view that is already
// gone gives no choice instead of a dialog without a parent.
QCoro::Task<std::optional<ActivitySeriesEditChoice>> askCompactTimelineScope(QPointer<QWidget> context) {
    if (!context) co_return std::nullopt;
    co_return co_await showRecurringTimeDialog(context);
}

// Compares the storage address and the size, not the elements, so the cost is the same for any
// length. Two lists with equal elements in separate storage count as different, which costs a
// rebuild but never gives a stale answer. This relies on the caller keeping a copy of the earlier
// list: the shared storage then stays alive, and a change made elsewhere detaches to a new
// address.
bool sameList(const auto &a, const auto &b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace

MobileTimelineMode::MobileTimelineMode(CompactViewDependencies dependencies, Inputs inputs, QWidget *parent)
    : KitWidget(parent), m_deps(dependencies) {
    setObjectName(QStringLiteral("MobileTimelineMode"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_openDetail = [](QWidget *context, std::optional<Activity> activity, QDateTime initialDueDate,
                      std::function<void()> onClosed) {
        // Read before the activity is moved from in the call below. Only a new activity is given a
        // type to start with.
        const bool creating = !activity;
        showActivityDetailOverlay(context, std::move(activity), initialDueDate,
                                  creating ? std::optional(ActivityType::task) : std::nullopt, std::nullopt,
                                  std::move(onClosed));
    };
    m_openSheet = [settings = m_deps.settings](QWidget *context, const Activity &activity, QDate day,
                                               std::function<void(std::optional<RescheduleResult>)> done) {
        showTimelineRescheduleSheet(context, activity, day, settings, std::move(done));
    };
    // This also creates the mutation controller, so without it rescheduleActivity would do
    // nothing.
    setScopePrompt([context = QPointer<QWidget>(this)] { return askCompactTimelineScope(context); });

    m_list = new MobileListMode(
        MobileListMode::Callbacks{
            .resolve = [this](const Activity &activity, QDate day) { return resolveActivity(activity, day); },
            .open = [this](const Activity &activity, QDate day) { openDetail(activity, day); },
            .complete = [this](const Activity &activity) { completeActivity(activity); },
            .reorder = [this](int from, int to,
                              const QList<Activity> &list) { reorderUntimed(from, to, list); },
            // The same answers as resolveActivity, from an index of the worker's own.
            .workerResolver = [](const QList<ActivityException> &exceptions) -> MobileListSections::Resolver {
                // The index points into its list, so both live together at one address.
                struct Indexed {
                    explicit Indexed(const QList<ActivityException> &list)
                        : exceptions(list), index(exceptions) {}
                    // Must stay declared before the index: members are initialised in the order of
                    // declaration, and the index is built from this copy.
                    QList<ActivityException> exceptions;
                    OccurrenceExceptionIndex index;
                };
                // Copies of the returned resolver share this one object, so the list the index
                // points into does not move when the function is copied.
                auto indexed = std::make_shared<const Indexed>(exceptions);
                return [indexed](const Activity &activity, QDate day) {
                    return indexed->index.apply(activity, day);
                };
            },
        },
        this);
    m_column = new TimelineColumn(
        TimelineColumn::Callbacks{
            .open = [this](const Activity &activity, QDate day) { openDetail(activity, day); },
            .complete = [this](const Activity &activity) { completeActivity(activity); },
            .reschedule = [this](const Activity &activity) { rescheduleActivity(activity); },
        },
        this);
    if (m_deps.settings) {
        SettingsBloc *settings = m_deps.settings;
        // The settings are read at each call and not captured as a format, so the object must
        // outlive both child views.
        const auto format = [this, settings](const QDateTime &time) {
            return DateFormattingX::formatTime(*settings, locale().name(), time);
        };
        m_list->setTimeFormatter(format);
        m_column->setTimeFormatter(format);
    }
    // Set last, because the refresh uses both child views and the resolver.
    m_inputs = std::move(inputs);
    refreshView();
}

MobileTimelineMode::~MobileTimelineMode() {
    // The viewport belongs to a scroll area outside this view and may outlive it. The pointer is
    // guarded, so it is null if the viewport went first.
    if (m_viewport) m_viewport->removeEventFilter(this);
}

Clock &MobileTimelineMode::clock() const {
    return m_deps.clock ? *m_deps.clock : static_cast<Clock &>(AnimationClock::instance());
}

// Replaces the whole controller, since the prompt is handed over when it is built. Without an
// activities bloc none is made.
void MobileTimelineMode::setScopePrompt(TimelineMutationController::ScopePrompt prompt) {
    if (!m_deps.activities) return;
    // The host base is private, so the conversion has to be made here inside the class;
    // make_unique could not do it from a derived reference.
    TimelineMutationHost &host = *this;
    m_mutations =
        std::make_unique<TimelineMutationController>(host, *m_deps.activities, clock(), std::move(prompt));
}

void MobileTimelineMode::setInputs(Inputs inputs) {
    m_inputs = std::move(inputs);
    refreshView();
}

// Must run before the caches below are read. A change in either list drops all resolved
// occurrences and the day's timeline rows, while the exception index is rebuilt only when the
// exceptions themselves changed.
void MobileTimelineMode::checkLists() {
    if (sameList(m_inputs.activities, m_resolvedActivities) &&
        sameList(m_inputs.exceptions, m_resolvedExceptions))
        return;
    m_resolved.clear();
    m_resolvedActivities = m_inputs.activities;
    if (!sameList(m_inputs.exceptions, m_resolvedExceptions)) {
        // The copy is replaced before the index is built, because the index points into it.
        m_resolvedExceptions = m_inputs.exceptions;
        // Indexed once per exceptions list, so a crowded day does not scan them for every row.
        m_exceptionIndex = OccurrenceExceptionIndex(m_resolvedExceptions);
    }
    m_dayActivitiesValid = false;
}

Activity MobileTimelineMode::resolveActivity(const Activity &activity, QDate day) {
    checkLists();
    // The day is part of the key because one repeating activity can have a different exception on
    // each day, so it takes one entry per day asked for.
    const QString key = activity.id() + QLatin1Char('_') + day.toString(Qt::ISODate);
    if (const auto found = m_resolved.constFind(key); found != m_resolved.cend()) return *found;
    const Activity resolved = m_exceptionIndex.apply(activity, day);
    m_resolved.insert(key, resolved);
    return resolved;
}

// Picks what to show first and touches the children afterwards, because sizeHint and place both go
// by m_shown. Only the view picked gets the new inputs; the other is hidden and keeps what it had.
void MobileTimelineMode::refreshView() {
    checkLists();
    const QDate day = m_inputs.selectedDay;
    Shown shown = Shown::empty;
    if (m_inputs.viewMode == ViewMode::list) {
        if (MobileListMode::hasVisibleActivities(m_inputs.activities, day, m_inputs.exceptions))
            shown = Shown::list;
    } else {
        // checkLists clears the valid flag when a list changes, so only the day is compared here.
        // The view mode plays no part: going to the list and back reuses the rows. The resolver
        // calls checkLists again, which returns at once because the lists were matched above.
        if (!m_dayActivitiesValid || m_dayActivitiesFor != day) {
            m_dayActivities.clear();
            if (TimelineDayView::hasVisibleActivities(m_inputs.activities, day, m_inputs.exceptions))
                m_dayActivities = TimelineDayView::dayActivities(
                    m_inputs.activities, day, m_inputs.exceptions,
                    [this](const Activity &activity, QDate on) { return resolveActivity(activity, on); });
            m_dayActivitiesFor = day;
            m_dayActivitiesValid = true;
        }
        // Every day activity passed the visibility test, so an empty list means none did.
        if (!m_dayActivities.isEmpty()) shown = Shown::timeline;
    }
    m_shown = shown;
    m_list->setVisible(shown == Shown::list);
    m_column->setVisible(shown == Shown::timeline);
    if (shown == Shown::list) {
        m_list->setBottomPadding(m_inputs.embedded ? 0 : kListBottomPadding);
        m_list->setInputs(m_inputs.activities, m_inputs.exceptions, day, m_inputs.now);
    } else if (shown == Shown::timeline) {
        m_column->setInputs(m_dayActivities, day, m_inputs.now);
    }
    if (shown == Shown::empty) {
        // The texts depend on whether there are no activities at all or just none for this day, so
        // a move between the two needs a new widget.
        if (!m_empty || m_emptyForEmptyStore != m_inputs.activities.isEmpty()) rebuildEmptyState();
        m_empty->show();
    } else if (m_empty) {
        m_empty->hide();
    }
    // The hosted views repaint what changed in them; a repaint here would redraw them whole.
    const QSize hint = sizeHint();
    place();
    // The parent is asked for a new layout only when the wanted size differs from the last one, so
    // a refresh that leaves the height alone stays inside this view.
    if (hint != m_lastHint) {
        m_lastHint = hint;
        updateGeometry();
    }
    if (shown == Shown::empty) update();
}

// Leaves the new widget hidden and without a place: a child added to a visible parent is not shown
// by itself. Callers must set its visibility and then call place.
void MobileTimelineMode::rebuildEmptyState() {
    delete m_empty;
    const auto texts = l10n();
    m_emptyForEmptyStore = m_inputs.activities.isEmpty();
    m_empty = new EmptyState(
        EmptyState::Content{
            .icon = AppIcons::kDefaultActivity,
            .title = m_emptyForEmptyStore ? texts->noActivities() : texts->nothingPlanned(),
            .message = m_emptyForEmptyStore ? texts->addFirstActivityHint() : texts->noActivitiesForDay(),
            .actionLabel = texts->newActivity(),
            .actionColor = colors().accentOrange,
            .iconFill = 1.0,
        },
        this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    connect(m_empty, &EmptyState::actionTriggered, this, [this] { createActivity(); });
}

void MobileTimelineMode::retranslate() {
    if (!m_empty) return;
    // Read before the rebuild, which deletes the old widget, so a hidden empty state stays hidden
    // in the new language.
    const bool shown = m_empty->isVisible();
    rebuildEmptyState();
    m_empty->setVisible(shown);
    place();
}

// The part of the viewport left below this view's top: a viewport of 700 with the view at 120
// leaves 580. A negative y does not add height, and the result is 0 until showEvent has found a
// viewport.
double MobileTimelineMode::pageHeight() const {
    return m_viewport ? m_viewport->height() - std::max(0, y()) : 0;
}

QSize MobileTimelineMode::sizeHint() const {
    const int width = ipx(360);
    switch (m_shown) {
    case Shown::list:
        return QSize(width, ipx(kListHeader) + m_list->sizeHint().height());
    case Shown::timeline:
        return QSize(width, m_column->sizeHint().height());
    case Shown::empty:
        break;
    }
    const int block = m_empty ? m_empty->sizeHint().height() : 0;
    if (m_inputs.embedded) return QSize(width, block + 2 * ipx(kEmbeddedEmptyMargin));
    // Fills the rest of the page, but leaves room for the block and the lift on both sides. With a
    // lift of 21, a block of 200 needs 242, so a page of 580 gives 580 and a page of 100 gives
    // 242.
    return QSize(width, std::max(block + 2 * ipx(kEmptyLift), int(pageHeight())));
}

void MobileTimelineMode::place() {
    switch (m_shown) {
    case Shown::list:
        m_list->setGeometry(0, ipx(kListHeader), width(), m_list->sizeHint().height());
        break;
    case Shown::timeline:
        m_column->setGeometry(0, 0, width(), m_column->sizeHint().height());
        break;
    case Shown::empty: {
        const int block = m_empty->sizeHint().height();
        // Centres the block and then raises it by the lift. A height of 580 and a block of 200
        // give 190 - 21 = 169; at the smallest height, 242, the top comes out at 0.
        const int top = m_inputs.embedded ? ipx(kEmbeddedEmptyMargin)
                                          : std::max(0, (sizeHint().height() - block) / 2 - ipx(kEmptyLift));
        m_empty->setGeometry(0, top, width(), block);
        break;
    }
    }
}

bool MobileTimelineMode::event(QEvent *event) {
    // A hosted view changed its height (a fold, a collapsing row): follow it.
    if (event->type() == QEvent::LayoutRequest) {
        place();
        // place moves only the children; this passes the new height on to the layout that holds
        // this view.
        updateGeometry();
    }
    return KitWidget::event(event);
}

void MobileTimelineMode::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}

// The search runs at each show and not in the constructor, because the view may be put into a
// scroll area later or moved to another one. The nearest scroll area wins, and the filter is taken
// off the old viewport so that just one is followed.
void MobileTimelineMode::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    // The empty state fills what is left of the page, so it follows the scroll view's height.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor)) {
            if (m_viewport != area->viewport()) {
                if (m_viewport) m_viewport->removeEventFilter(this);
                m_viewport = area->viewport();
                m_viewport->installEventFilter(this);
            }
            break;
        }
    }
    if (m_shown == Shown::empty) {
        updateGeometry();
        place();
    }
}

bool MobileTimelineMode::eventFilter(QObject *watched, QEvent *event) {
    // Of the three views, only the empty state takes its height from the viewport. The event is
    // passed on and not consumed, so the viewport still handles its own resize.
    if (watched == m_viewport && event->type() == QEvent::Resize && m_shown == Shown::empty) {
        updateGeometry();
        place();
    }
    return KitWidget::eventFilter(watched, event);
}

// Gives the top in this view's coordinates by adding the child's own y, which is the header height
// for the list and 0 for the timeline. There is no answer for the empty state or when the child
// gives none for the id.
std::optional<double> MobileTimelineMode::rowTop(const Activity &activity) const {
    if (m_shown == Shown::list) {
        const std::optional<double> top = m_list->rowTop(activity.id());
        if (top) return *top + m_list->y();
    } else if (m_shown == Shown::timeline) {
        const std::optional<double> top = m_column->rowTop(activity.id());
        if (top) return *top + m_column->y();
    }
    return std::nullopt;
}

void MobileTimelineMode::onTimelineRefresh() {
    if (m_inputs.onRefresh) m_inputs.onRefresh();
}

void MobileTimelineMode::createActivity() {
    if (!m_openDetail) return;
    // The form's close refreshes even when this view has gone meanwhile.
    m_openDetail(this, std::nullopt, m_inputs.selectedDay.startOfDay(), m_inputs.onRefresh);
}

void MobileTimelineMode::openDetail(const Activity &activity, QDate day) {
    if (!m_openDetail) return;
    // The day's start goes along as the initial due date, and onRefresh is passed as a copy, so
    // closing the form does not need this view.
    m_openDetail(this, activity, day.startOfDay(), m_inputs.onRefresh);
}

void MobileTimelineMode::completeActivity(const Activity &activity) {
    if (!m_deps.activities) return;
    ActivityCompletionFeedback(*m_deps.activities, clock())
        .toggleCompletion(activity, this, m_inputs.selectedDay);
}

void MobileTimelineMode::reorderUntimed(int oldIndex, int newIndex, const QList<Activity> &list) {
    if (!m_deps.activities || oldIndex < 0 || oldIndex >= list.size()) return;
    QList<Activity> reordered = list;
    const Activity moved = reordered.takeAt(oldIndex);
    // newIndex counts positions with the row still in place, so a move down loses one: moving 1 to
    // 4 in a list of four takes the row out and inserts it at 3, the new end.
    reordered.insert(std::clamp(oldIndex < newIndex ? newIndex - 1 : newIndex, 0, int(reordered.size())),
                     moved);
    m_deps.activities->add(ReorderActivitiesEvent{reordered});
}

std::pair<QDateTime, std::optional<QDateTime>>
MobileTimelineMode::rescheduledTimes(const RescheduleResult &result) {
    const QDateTime start = localDateTime(result.date, result.start);
    if (!result.end) return {start, std::nullopt};
    // The end is worked out from the start and not simply put on the chosen date: 22:00 to 01:00
    // ends on the day after.
    return {start, TimeAnchor::endAfterStart(result.date, result.start, *result.end)};
}

// Runs in two steps, with the sheet open in between. The activity and the day are captured as
// copies, so new inputs arriving meanwhile do not change which occurrence is edited. An empty
// result changes nothing.
void MobileTimelineMode::rescheduleActivity(const Activity &activity) {
    if (!isVisible() || !m_openSheet || !m_mutations) return;
    QPointer self(this);
    const QDate day = m_inputs.selectedDay;
    m_openSheet(this, activity, day, [self, activity, day](std::optional<RescheduleResult> result) {
        // The view may have gone or been hidden while the sheet was open.
        if (!self || !self->isVisible() || !result || !self->m_mutations) return;
        auto [start, end] = rescheduledTimes(*result);
        QDate occurrenceDay = day;
        // A one-off spanning days opens on a later day of its span: the sheet's day stands for
        // that day, and the whole span moves by as many days as the choice is from it.
        if (TimelineMutationController::isPlainOneOff(activity) &&
            ActivityDateRange::continuedBefore(activity, day)) {
            occurrenceDay = *ActivityDateRange::startDay(activity);
            // For a span from the 3rd to the 5th opened on the 5th, this is 2. Choosing the 6th
            // then gives a start on the 4th, so the span moves by one day, and the occurrence day
            // passed on is the 3rd.
            const qint64 back = occurrenceDay.daysTo(day);
            // Moves the calendar day and puts the same clock time back, where taking off 24 hours
            // per day would shift the time across a daylight saving change.
            const auto earlier = [back](const QDateTime &moment) {
                return localDateTime(calendarDay(moment).addDays(-back), localTimeOfDay(moment));
            };
            start = earlier(start);
            if (end) end = earlier(*end);
        }
        self->m_mutations->changeActivityTime(activity, start, end, occurrenceDay);
    });
}
