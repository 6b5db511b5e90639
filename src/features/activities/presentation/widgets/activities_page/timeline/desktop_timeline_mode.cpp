/*
 * Runs the horizontal day timeline on desktop: it turns activities into a layout of blocks, paints
 * that layout into a scrolling canvas and turns mouse, wheel and key input into drags, selections,
 * edits and scrolling. relayout() is the centre: new inputs, a fold or newly loaded days end
 * there, and painting and hit testing then read the m_layout it built. Days are addressed by their
 * offset from the base day, and more are loaded off the UI thread when the scroll comes near
 * either end. Layout and pointer geometry is in logical content units, converted to viewport
 * pixels through the scroll position and scale(). The m_press record made on a press decides what
 * the later moves and the release mean.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"

#include "app/theme/app_typography.h"
#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "features/activities/presentation/widgets/activities_page/timeline/components/activity/timeline_parent_toggle.h"
#include "features/activities/presentation/widgets/activities_page/timeline/components/block/draggable_timeline_block.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_block_looks.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_items_painter.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/recurring_time_dialog.h"
#include "shared/utils/easing.h"
#include "shared/widgets/scroll/axis_scroll_physics.h"
#include "shared/widgets/timeline/block/timeline_pill_card.h"
#include "shared/widgets/timeline/timeline_canvas.h"
#include "shared/widgets/timeline/timeline_metrics.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QThreadPool>
#include <QUuid>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// Past this many parts a paint region is painted as its bounding box.
constexpr int kMaxPaintRects = 8;
// Distance scrolled by one wheel notch, in the same unscaled pixels as a touchpad's pixelDelta;
// wheel() divides both by the scale.
constexpr double kWheelStep = 100;
constexpr auto kNowPeriod = 60s;
constexpr auto kFirstScroll = 600ms;
constexpr auto kDayScroll = 400ms;
constexpr auto kLoadSettle = 100ms;
// The hour brought to the middle when a day other than today is selected; today uses the current
// time instead.
constexpr double kDefaultHour = 9;

bool isRealMouse(const QMouseEvent *event) {
    // Touch and stylus arrive as synthesized mouse events; they scroll, they never drag blocks.
    return event->source() == Qt::MouseEventNotSynthesized &&
           (!event->device() || event->device()->type() == QInputDevice::DeviceType::Mouse);
}

// The widget may be gone by the time the prompt is asked for, so a cleared pointer answers with no
// choice. The pointer is taken by value because a coroutine copies its parameters into its frame,
// where they outlive the call that started it.
QCoro::Task<std::optional<ActivitySeriesEditChoice>> askScopeOn(QPointer<QWidget> context) {
    if (!context) co_return std::nullopt;
    co_return co_await showRecurringTimeDialog(context);
}

// Fraction of the day in hours, with seconds dropped: 14:30 gives 14 + 30 / 60 = 14.5.
double hoursOf(const QDateTime &moment) {
    return moment.time().hour() + moment.time().minute() / 60.0;
}

} // namespace

DesktopTimelineMode::DesktopTimelineMode(ActivitiesBloc &bloc, Clock &clock, Inputs inputs, QWidget *parent)
    : KitWidget(parent), m_bloc(bloc), m_clock(clock), m_inputs(std::move(inputs)), m_completion(bloc, clock),
      m_scrollAnimation(kFirstScroll) {
    // The default way to open an activity. An existing activity is passed without a type, while a
    // call without an activity asks the overlay for a task.
    m_openDetail = [](QWidget *context, std::optional<Activity> activity, QDateTime initialDueDate,
                      std::function<void()> onClosed) {
        showActivityDetailOverlay(context, std::move(activity), initialDueDate,
                                  activity ? std::nullopt : std::optional(ActivityType::task), std::nullopt,
                                  std::move(onClosed));
    };
    m_now = m_clock.now();
    m_canvas = new TimelineCanvas(this);
    // The days stop hard at both ends, and so do the hours.
    AxisScrollPhysics::horizontalOnly(m_canvas);
    AxisScrollPhysics::verticalOnly(m_canvas);
    m_canvas->setObjectName(QStringLiteral("timeline_canvas"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_canvas);
    // Mouse, wheel, paint and resize events reach the viewport, while key events reach the canvas
    // that holds the focus, so both are watched.
    m_canvas->viewport()->installEventFilter(this);
    m_canvas->installEventFilter(this);
    m_canvas->setItemPainter(
        [this](QPainter &painter, const QRectF &visible) { paintItems(painter, visible); });
    connect(m_canvas, &TimelineCanvas::createRequested, this,
            [this](const QDateTime &at) { createActivityAt(at); });
    connect(m_canvas, &TimelineCanvas::scrolled, this, [this] { onScroll(); });

    // The lambda calls a coroutine instead of being one: captures live in the lambda object, not
    // in the coroutine frame, so a suspended prompt must not depend on them.
    setScopePrompt([context = QPointer<QWidget>(this)] { return askScopeOn(context); });
    m_loader = new TimelineDayLoader(this);
    m_looks = new TimelineBlockLooks(this);
    connect(m_looks, &TimelineBlockLooks::frame, this, [this](const QString &key) { updateBlockLook(key); });

    // The vertical position is read afresh on every tick, so a vertical scroll made during the
    // animation is kept.
    connect(&m_scrollAnimation, &AnimationController::ticked, this, [this] {
        const double t = Easing::kEaseOutCubic(m_scrollAnimation.value());
        m_canvas->setScroll(Easing::lerp(m_scrollFrom, m_scrollTo, t), m_canvas->scrollY());
    });
    // The exact target is set before the flag, so the last step of the first scroll still counts
    // as part of it and onScroll() loads no days for it.
    connect(&m_scrollAnimation, &AnimationController::finished, this, [this] {
        m_canvas->setScroll(m_scrollTo, m_canvas->scrollY());
        m_initialScrollDone = true;
    });
    // The clock must be read before the first layout and the first scroll, since both the now line
    // and scrollToNow() work from m_now.
    tickNow();
    relayout();
}

// The canvas is a child widget and is destroyed by the base class after this object's members are
// gone. Its painter callback and the event filters lead back here, so they are taken away first,
// and the animation is stopped before its ticks can touch the canvas again.
DesktopTimelineMode::~DesktopTimelineMode() {
    m_scrollAnimation.stop();
    m_canvas->setItemPainter({});
    m_canvas->viewport()->removeEventFilter(this);
    m_canvas->removeEventFilter(this);
    m_drag.reset();
}

// Builds the mutation controller and the drag selection anew around a prompt. The drag selection
// refers to the mutation controller, so it is dropped before that is replaced and created after
// it. A new selection starts without lanes and with unconnected observables, hence the lanes and
// connections are set here again.
void DesktopTimelineMode::setScopePrompt(TimelineMutationController::ScopePrompt prompt) {
    m_drag.reset();
    TimelineDragHost &host = *this;
    m_mutations = std::make_unique<TimelineMutationController>(host, m_bloc, m_clock, std::move(prompt));
    m_drag = std::make_unique<TimelineDragSelection>(host, m_bloc, *m_mutations, m_clock);
    m_drag->setLanesByDay(
        QHash<int, QList<Activity>>(m_grouping.visibleByDay.cbegin(), m_grouping.visibleByDay.cend()));
    connect(&m_drag->dragLeft(), &ObservableReal::changed, this, [this] { updateDraggedBlock(); });
    connect(&m_drag->dragWidth(), &ObservableReal::changed, this, [this] { updateDraggedBlock(); });
    connect(&m_drag->groupDragDx(), &ObservableReal::changed, this, [this] { updateGroupDrag(); });
    connect(&m_drag->marqueeRect(), &ObservableRect::changed, this, [this] { updateMarquee(); });
}

// The layout is rebuilt before the scroll target is worked out, so the target is measured against
// the new days. A change of date before the first show does not scroll, because showEvent() queues
// its own scroll.
void DesktopTimelineMode::setInputs(Inputs inputs) {
    const QDate previous = m_inputs.selectedDate.date();
    m_inputs = std::move(inputs);
    relayout();
    if (m_inputs.selectedDate.date() != previous && m_firstShowDone) {
        const bool today = m_inputs.selectedDate.date() == m_now.date();
        scrollToTime(m_inputs.selectedDate.date(), today ? hoursOf(m_now) : kDefaultHour, kDayScroll);
    }
}

// The labels depend on the locale as well as the format, which is why environmentChanged() calls
// this again with the format unchanged.
void DesktopTimelineMode::setTimeFormat(TimeFormat format) {
    m_timeFormat = format;
    m_canvas->setHourLabels(TimelineCanvas::hourLabels(format, locale().name()));
}

// Expansion is kept per parent and day, so one parent shown on two days folds separately on each.
// The key joins both, for example "abc" on offset -2 gives "abc_-2"; a missing key means folded.
bool DesktopTimelineMode::isParentExpanded(const QString &parentId, int dayOffset) const {
    return m_expandedParents.value(parentId + u'_' + QString::number(dayOffset), false);
}

// A fold changes the lanes of one day, so just that day leaves the cache and the others keep their
// layouts. Raising the generation makes a background load started with the old expansion fail
// isCurrent(), or it would bring back a layout with the previous fold.
void DesktopTimelineMode::toggleParentExpand(const QString &parentId, int dayOffset) {
    const QString key = parentId + u'_' + QString::number(dayOffset);
    m_expandedParents[key] = !m_expandedParents.value(key, false);
    m_looks->startToggle(TimelineBlockGeometry::blockKey(parentId, dayOffset), m_expandedParents[key]);
    ++m_expansionGeneration;
    m_dayCache.remove(dayOffset);
    relayout();
}

// Widths are remembered by title text alone. That holds because the font is fetched once and kept
// for the life of the process, so the same title cannot be measured here in two fonts.
double DesktopTimelineMode::measureTitleWidth(const QString &title) {
    const auto found = m_titleWidths.constFind(title);
    if (found != m_titleWidths.cend()) return *found;
    static const QFont font = TimelineDayLoader::titleFont();
    const double width = TimelineDayLoader::titleWidth(font, title);
    m_titleWidths.insert(title, width);
    return width;
}

// Rebuilds m_grouping and m_layout from the inputs, reusing cached days where it can. The new
// grouping and layout are built in locals and swapped in at the end, so the positioner still reads
// the previous m_grouping while it runs. Pointers into the old m_layout are invalid afterwards;
// callers that need a block across this call must copy it.
void DesktopTimelineMode::relayout() {
    const QDate base = baseDay();
    const QList<Activity> &activities = m_inputs.activities;
    // Lists are compared by data pointer and size instead of by content, which keeps the check
    // cheap however long they are.
    const QList<ActivityException> &exceptions = m_inputs.exceptions;
    // New list objects or another anchor: every day is laid out again.
    if (base != m_cachedBase || activities.constData() != m_cachedActivities ||
        activities.size() != m_cachedActivitiesSize || exceptions.constData() != m_cachedExceptions ||
        exceptions.size() != m_cachedExceptionsSize) {
        m_dayCache.clear();
        m_cachedBase = base;
        m_cachedActivities = activities.constData();
        m_cachedActivitiesSize = activities.size();
        m_cachedExceptions = exceptions.constData();
        m_cachedExceptionsSize = exceptions.size();
        m_children = TimelineActivityPositioner::openChildren(activities);
    }
    const auto expanded = [this](const QString &id, int offset) { return isParentExpanded(id, offset); };
    const TimelineActivityPositioner positioner{
        .grouping = m_grouping,
        .activities = activities,
        .baseDay = base,
        .daysBefore = m_daysBefore,
        .measureTitleWidth = [this](const QString &title) { return measureTitleWidth(title); },
        .isParentExpanded = expanded,
        .childrenOf = &m_children,
    };
    // The range includes the base day itself: 3 days before and 3 after make 7 lists, where index
    // 0 is offset -3 and index 3 is offset 0.
    const int count = m_daysBefore + m_daysAfter + 1;
    const QList<const QList<Activity> *> lists =
        m_dayLists.days(activities, exceptions, base.addDays(-m_daysBefore), count);
    TimelineDayActivities grouping;
    TimelineLayout layout;
    layout.daysBefore = m_daysBefore;
    for (int index = 0; index < count; ++index) {
        const QList<Activity> &all = *lists[index];
        if (all.isEmpty()) continue;
        const int offset = index - m_daysBefore;
        // Every activity of the day is recorded here, while visibleByDay further down gets the
        // rows left after filtering and folding. A day whose rows are all hidden is therefore in
        // the first and not in the second.
        grouping.allByDay.insert(offset, all);
        auto cached = m_dayCache.find(offset);
        if (cached == m_dayCache.end()) {
            DayCache day;
            day.visible = visibleOfDay(all, offset, expanded);
            if (!day.visible.isEmpty())
                day.layout = positioner.buildDay(offset, day.visible, all, m_children);
            day.builtForDaysBefore = m_daysBefore;
            // A day with nothing visible is cached too, without a layout, so it is not filtered
            // again on the next pass.
            cached = m_dayCache.insert(offset, std::move(day));
        } else if (cached->builtForDaysBefore != m_daysBefore) {
            // Days loaded before move every day to the right.
            if (cached->layout) {
                // Positions count from the first loaded day, so a cached layout can be shifted
                // instead of rebuilt. Built with 10 days before and now used with 14, it moves
                // right by 4 day widths.
                cached->layout->translate((m_daysBefore - cached->builtForDaysBefore) *
                                          TimelineMetrics::kDayWidth);
            }
            // Recorded even for a day without a layout, so the shift is applied once per change
            // and not again on the next pass.
            cached->builtForDaysBefore = m_daysBefore;
        }
        if (cached->visible.isEmpty()) continue;
        grouping.visibleByDay.insert(offset, cached->visible);
        layout.days.insert(offset, cached->layout);
    }
    // Runs once the last day is inserted and before applyHeight() reads the content height.
    layout.finish();
    m_grouping = std::move(grouping);
    m_layout = std::move(layout);
    if (m_drag) {
        // The drag selection holds lanes of its own, so it is handed the new ones whenever the
        // layout changes.
        m_drag->setLanesByDay(
            QHash<int, QList<Activity>>(m_grouping.visibleByDay.cbegin(), m_grouping.visibleByDay.cend()));
    }
    m_canvas->setDays(base, m_daysBefore, m_daysAfter);
    applyHeight();
    m_canvas->viewport()->update();
}

// When the view scrolls itself, the widget takes whatever height it is given and the canvas
// scrolls inside it. Otherwise the widget is fixed to its content height and vertical scrolling is
// left to whatever surrounds it.
void DesktopTimelineMode::applyHeight() {
    const double content = m_layout.contentHeight;
    if (m_inputs.scrollsItself) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        // The wheel and the keys scroll; a bar would only narrow the days.
        m_canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Viewport height in logical units: 900 pixels at scale 1.5 are 600. The content is made
        // at least this tall, so the lanes fill the view when there are few of them. The lower
        // bound on the scale prevents a division by zero.
        const double frame = m_canvas->viewport()->height() / std::max(0.01, scale());
        m_canvas->setContentHeight(std::max(content, frame) + m_inputs.bottomSpacing);
    } else {
        m_canvas->setContentHeight(content + m_inputs.bottomSpacing);
        m_canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedHeight(ipx(content + m_inputs.bottomSpacing));
    }
}

void DesktopTimelineMode::environmentChanged() {
    KitWidget::environmentChanged();
    setTimeFormat(m_timeFormat);
    applyHeight();
}

void DesktopTimelineMode::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    // Later shows return here, so hiding and showing the view keeps the user's scroll position.
    if (m_firstShowDone) return;
    m_firstShowDone = true;
    // After the first frame, when the viewport has its size.
    QMetaObject::invokeMethod(
        this, [this] { scrollToNow(); }, Qt::QueuedConnection);
}

// --- clock and scrolling ---------------------------------------------------------------------

void DesktopTimelineMode::tickNow() {
    // Each tick arms the next one, so the chain begun in the constructor keeps going while the
    // timer's owner lives.
    m_now = m_clock.now();
    m_canvas->setNow(m_now);
    m_canvas->viewport()->update();
    m_nowTimer = m_clock.singleShot(kNowPeriod, this, [this] { tickNow(); });
}

void DesktopTimelineMode::scrollToNow() {
    // The current time of day on the anchor day.
    scrollToTime(baseDay(), hoursOf(m_now), kFirstScroll);
}

// Puts the given hour in the middle of the viewport, as far as the ends allow. With a view 800
// wide, x = 1000 scrolls to 600, while x = 300 gives -100 and is held at 0. Scroll bar and
// viewport sizes are in pixels and are divided by the scale first. The inner maximum keeps the
// clamp's bounds in order.
void DesktopTimelineMode::scrollToTime(QDate day, double hours, std::chrono::milliseconds duration) {
    const double x = TimelineMetrics::xOf(m_daysBefore, int(baseDay().daysTo(day)), hours);
    const double view = m_canvas->viewport()->width() / scale();
    const double maximum = m_canvas->horizontalScrollBar()->maximum() / scale();
    m_scrollAnimation.setDurations(duration, duration);
    animateScrollTo(std::clamp(x - view / 2, 0.0, std::max(0.0, maximum)), duration);
}

// The duration parameter goes unused because scrollToTime() has already set it on the animation.
// Starting from the current scroll position avoids a jump when another scroll was under way.
void DesktopTimelineMode::animateScrollTo(double x, std::chrono::milliseconds) {
    m_scrollFrom = m_canvas->scrollX();
    m_scrollTo = x;
    m_scrollAnimation.forward();
}

// Loads more days when the view comes within kLoadThreshold of an end. Nothing loads during the
// first scroll, which passes the left end on its way, nor during a drag, whose block positions
// would shift under the pointer. If both ends are near, the earlier days go first.
void DesktopTimelineMode::onScroll() {
    if (m_loadingMore || !m_initialScrollDone || m_drag->isDragging()) return;
    const double offset = m_canvas->scrollX();
    const double maximum = m_canvas->horizontalScrollBar()->maximum() / scale();
    if (offset < kLoadThreshold) {
        loadMoreDays(true);
    } else if (offset > maximum - kLoadThreshold) {
        loadMoreDays(false);
    }
}

// A load result fits only if everything it was computed from is unchanged: anchor, range,
// expansion and both lists. The request holds its own handles on the lists, so their memory cannot
// be reused for other data while the load runs, and equal pointers do mean equal lists.
bool DesktopTimelineMode::isCurrent(const TimelineDayLoader::Request &request) const {
    return request.base == baseDay() && request.daysBefore == m_daysBefore &&
           request.daysAfter == m_daysAfter && request.expansionGeneration == m_expansionGeneration &&
           request.activities.constData() == m_inputs.activities.constData() &&
           request.activities.size() == m_inputs.activities.size() &&
           request.exceptions.constData() == m_inputs.exceptions.constData() &&
           request.exceptions.size() == m_inputs.exceptions.size();
}

void DesktopTimelineMode::loadMoreDays(bool before) {
    if (m_loadingMore) return;
    // Stays set until the result is applied and settled, or dropped, so one load runs at a time.
    m_loadingMore = true;
    // The new days' lists and layouts are values, worked out off the UI thread; the view then
    // only adds them.
    m_loader->start(
        {
            .activities = m_inputs.activities,
            .exceptions = m_inputs.exceptions,
            .base = baseDay(),
            .before = before,
            .daysBefore = m_daysBefore,
            .daysAfter = m_daysAfter,
            .expansionGeneration = m_expansionGeneration,
            .expandedParents = m_expandedParents,
            .children = m_children,
            .titleWidths = m_titleWidths,
            .laidOut = before ? m_dayCache : QHash<int, DayCache>(),
        },
        [this](const TimelineDayLoader::Request &request, TimelineDayLoader::Result loaded) {
            applyLoadedDays(request, std::move(loaded));
        });
}

void DesktopTimelineMode::applyLoadedDays(const TimelineDayLoader::Request &request,
                                          TimelineDayLoader::Result loaded) {
    if (!isCurrent(request)) {
        // The data, the anchor or an expansion changed meanwhile: drop the days and look again.
        m_loadingMore = false;
        // The flag has to be cleared before this call, because onScroll() returns at once while a
        // load is marked as running.
        onScroll();
        return;
    }
    // Handed over before relayout(), which asks m_dayLists for the widened range and would
    // otherwise have to work those lists out on the UI thread.
    m_dayLists.adopt(m_inputs.activities, m_inputs.exceptions, request.first(), std::move(loaded.lists));
    // The layouts these days replace are let go on the pool: freeing a long run of days costs
    // more than a frame.
    auto retired = std::make_shared<std::vector<DayCache>>();
    for (auto it = loaded.days.begin(); it != loaded.days.end(); ++it) {
        if (auto old = m_dayCache.find(it.key()); old != m_dayCache.end())
            retired->push_back(std::move(*old));
        m_dayCache.insert(it.key(), std::move(it.value()));
    }
    // The old layout is moved out so that relayout() assigns over an empty one and frees nothing
    // large here. Painting cannot see the gap, since relayout() fills m_layout again before
    // control returns to the event loop.
    auto retiredLayout = std::make_shared<TimelineLayout>(std::move(m_layout));
    m_layout = TimelineLayout{};
    m_titleWidths.insert(loaded.titleWidths);
    if (request.before) {
        // The new days and the jump land in one update, so what is shown never moves.
        const double offset = m_canvas->scrollX();
        // The count must grow before relayout(), which uses it to shift the days already cached.
        m_daysBefore += kLoadStep;
        relayout();
        // The offset was read before the layout changed. Adding the width of the new days keeps
        // the same moment at the same place on screen.
        m_canvas->setScroll(offset + kLoadStep * TimelineMetrics::kDayWidth, m_canvas->scrollY());
    } else {
        m_daysAfter += kLoadStep;
        relayout();
    }
    // The pointers are moved into the lambda, so the pool thread holds the last references and
    // pays for the destruction.
    QThreadPool::globalInstance()->start(
        [retired = std::move(retired), retiredLayout = std::move(retiredLayout)]() mutable {
            retired.reset();
            retiredLayout.reset();
        });
    // The flag is held a little longer so that scroll signals from the jump and the new range do
    // not start the next load at once.
    m_loadTimer = m_clock.singleShot(kLoadSettle, this, [this] { m_loadingMore = false; });
}

// --- drag host -------------------------------------------------------------------------------

void DesktopTimelineMode::onTimelineRefresh() {
    if (m_inputs.onRefresh) m_inputs.onRefresh();
}

// The drag code works in logical units, while the scroll bar and viewport report pixels, hence the
// division.
std::optional<ScrollPosition> DesktopTimelineMode::horizontalPosition() const {
    const double s = scale();
    return ScrollPosition{.offset = m_canvas->scrollX(),
                          .minimum = 0.0,
                          .maximum = m_canvas->horizontalScrollBar()->maximum() / s,
                          .viewportExtent = m_canvas->viewport()->width() / s};
}

void DesktopTimelineMode::jumpHorizontal(double offset) {
    m_canvas->setScroll(offset, m_canvas->scrollY());
}

// The result is measured from the viewport's left edge and leaves out the scroll offset. The y
// passed in is arbitrary, as just x is read.
double DesktopTimelineMode::toLocalX(double globalX) const {
    return m_canvas->viewport()->mapFromGlobal(QPointF(globalX, 0)).x() / scale();
}

void DesktopTimelineMode::selectionChanged() {
    m_canvas->viewport()->update();
}

// --- geometry --------------------------------------------------------------------------------

QPointF DesktopTimelineMode::viewportPointAt(QPointF content) const {
    return (content - QPointF(m_canvas->scrollX(), m_canvas->scrollY())) * scale();
}

QRectF DesktopTimelineMode::viewportRectOf(const QRectF &content) const {
    const double s = scale();
    return QRectF(viewportPointAt(content.topLeft()), content.size() * s);
}

// Rounds outwards to whole pixels and adds a margin of 2, so antialiased edges are repainted too.
// An empty rectangle is skipped, which lets callers pass the union of an old and a new area
// without checking whether either exists.
void DesktopTimelineMode::updateContent(const QRectF &content) {
    if (content.isEmpty()) return;
    m_canvas->viewport()->update(viewportRectOf(content).toAlignedRect().adjusted(-2, -2, 2, 2));
}

QRectF DesktopTimelineMode::visibleContent() const {
    const double s = scale();
    return QRectF(m_canvas->scrollX(), m_canvas->scrollY(), m_canvas->viewport()->width() / s,
                  m_canvas->viewport()->height() / s);
}

// --- painting --------------------------------------------------------------------------------

void DesktopTimelineMode::paintItems(QPainter &painter, const QRectF &visible) {
    // Only what the paint event asked for: a hover repaints one block, not the viewport.
    const TimelineItemsPainter items{.layout = m_layout,
                                     .drag = *m_drag,
                                     .colors = colors(),
                                     .hoveredKey = m_hoveredKey,
                                     .focusedKey = m_focusedKey,
                                     .relation = m_relation,
                                     .now = m_now,
                                     .looks = *m_looks};
    const double s = scale();
    const QPointF origin(m_canvas->scrollX(), m_canvas->scrollY());
    // The reverse of viewportRectOf(), cut to the visible area: with scroll 500 and scale 2, a
    // pixel at x 100 is content 500 + 100 / 2 = 550.
    const auto contentOf = [&](const QRect &r) {
        return visible.intersected(QRectF(origin + QPointF(r.topLeft()) / s, QSizeF(r.size()) / s));
    };
    // The part count is checked before joining, which also bounds the nested search below. An
    // empty region means there is nothing to narrow by, so the whole visible area is painted.
    if (m_paintRegion.isEmpty() || m_paintRegion.rectCount() > kMaxPaintRects) {
        const QRectF area = m_paintRegion.isEmpty() ? visible : contentOf(m_paintRegion.boundingRect());
        m_lastPaintedBlocks = items.paint(painter, area.adjusted(-1, -1, 1, 1));
        return;
    }
    // A block's fade and the now line's pulse arrive as one region far apart: paint each part
    // alone instead of everything between them. Touching pieces are joined first, so a block is
    // not painted once per band of the region; the joined parts never overlap.
    QList<QRect> parts(m_paintRegion.begin(), m_paintRegion.end());
    // Starts over after each join, because the grown rectangle may now touch one it was already
    // compared with, and removing a part shifts the indexes.
    for (bool joined = true; joined;) {
        joined = false;
        for (qsizetype i = 0; i < parts.size() && !joined; ++i) {
            for (qsizetype j = i + 1; j < parts.size(); ++j) {
                // Growing by one pixel makes parts that merely share an edge count as touching:
                // columns 0 to 9 and 10 to 19 do not intersect, but -1 to 10 and 10 to 19 do.
                if (parts[i].adjusted(-1, -1, 1, 1).intersects(parts[j])) {
                    parts[i] |= parts[j];
                    parts.removeAt(j);
                    joined = true;
                    break;
                }
            }
        }
    }
    int painted = 0;
    for (const QRect &r : parts) {
        const QRectF area = contentOf(r);
        if (area.isEmpty()) continue;
        painter.save();
        // The clip keeps a block that reaches beyond this part from being drawn over pixels
        // outside it. The area passed on is one unit larger, so items right at the border are
        // still picked up.
        painter.setClipRect(area, Qt::IntersectClip);
        painted += items.paint(painter, area.adjusted(-1, -1, 1, 1));
        painter.restore();
    }
    // A block that crosses two parts is counted once for each of them.
    m_lastPaintedBlocks = painted;
}

// Repaints where the dragged block was and where it is now. Once the drag is over there is no new
// rectangle, so the last one is repainted alone and then forgotten. Reading the day offset relies
// on it being set whenever there is a dragged activity.
void DesktopTimelineMode::updateDraggedBlock() {
    const std::optional<Activity> &dragged = m_drag->dragActivity();
    const TimelineBlockLayout *b =
        dragged ? m_layout.block(TimelineBlockGeometry::blockKey(dragged->id(), *m_drag->dragDayOffset()))
                : nullptr;
    QRectF now;
    if (b) {
        const QRectF pill(m_drag->dragLeft().value(), b->block.top(), m_drag->dragWidth().value(),
                          b->block.height());
        // The title and checkbox run past the pill.
        now = pill.adjusted(-TimelinePillCard::kMaxRowWidth, 0, TimelinePillCard::kMaxRowWidth, 0);
        // On the first step of a drag the block leaves its resting place, which no earlier drag
        // rectangle covers.
        if (m_lastDragRect.isEmpty()) updateContent(b->bounds);
    }
    updateContent(m_lastDragRect.united(now));
    m_lastDragRect = now;
}

void DesktopTimelineMode::updateBlockLook(const QString &key) {
    const TimelineBlockLayout *b = m_layout.block(key);
    if (!b) return;
    updateContent(b->bounds);
    // The parent's toggle can lie outside the block's bounds, so it is looked for in a wider strip
    // of the same row and matched by block key.
    const QRectF row(b->bounds.left() - TimelinePillCard::kMaxRowWidth, b->block.top(),
                     b->bounds.width() + 2 * TimelinePillCard::kMaxRowWidth, b->block.height());
    for (const TimelineToggleLayout *toggle : m_layout.togglesIn(row))
        if (toggle->blockKey == key) updateContent(toggle->rect);
    // While dragged, the block is drawn away from its layout position, so that place needs
    // repainting as well.
    const std::optional<Activity> &dragged = m_drag->dragActivity();
    if (dragged && TimelineBlockGeometry::blockKey(dragged->id(), *m_drag->dragDayOffset()) == key)
        updateDraggedBlock();
}

// Collects the resting and moved bounds of selected blocks that show in at least one of the two
// places. Leaving out the rest keeps a large selection from stretching the repaint over days that
// are off screen.
void DesktopTimelineMode::updateGroupDrag() {
    const double dx = m_drag->groupDragDx().value();
    QRectF now;
    const QRectF visible = visibleContent();
    for (const QString &key : m_drag->selectedBlockKeys()) {
        if (const TimelineBlockLayout *b = m_layout.block(key)) {
            const QRectF moved = b->bounds.translated(dx, 0);
            if (moved.intersects(visible) || b->bounds.intersects(visible))
                now = now.united(moved).united(b->bounds);
        }
    }
    updateContent(m_lastGroupRect.united(now));
    m_lastGroupRect = now;
}

// The drag selection keeps the marquee relative to the top of the lanes, as mousePress() and
// mouseMove() pass it, so the lane top is added back here.
void DesktopTimelineMode::updateMarquee() {
    const auto &rect = m_drag->marqueeRect().value();
    const QRectF now = rect ? rect->translated(0, TimelineLayout::kLaneTop) : QRectF();
    updateContent(m_lastMarquee.united(now));
    m_lastMarquee = now;
}

// --- pointer and keys ------------------------------------------------------------------------

bool DesktopTimelineMode::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_canvas->viewport()) {
        switch (event->type()) {
        case QEvent::Paint:
            // The filter runs before the viewport handles the event, so paintItems() finds the
            // region of this very paint. Returning false lets the paint go on.
            m_paintRegion = static_cast<QPaintEvent *>(event)->region();
            return false;
        case QEvent::Resize:
            // The content height depends on the viewport's height in this mode alone.
            if (m_inputs.scrollsItself) applyHeight();
            return false;
        case QEvent::MouseButtonPress:
            return mousePress(static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove:
            return mouseMove(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonRelease:
            return mouseRelease(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonDblClick:
            return mouseDoubleClick(static_cast<QMouseEvent *>(event));
        case QEvent::Wheel:
            return wheel(static_cast<QWheelEvent *>(event));
        case QEvent::Leave:
            // During a press the pointer may leave the viewport in the middle of a drag, so the
            // hover state is kept until the release.
            if (!m_press) hover(std::nullopt);
            return false;
        default:
            return false;
        }
    }
    if (watched == m_canvas && event->type() == QEvent::KeyPress) return key(static_cast<QKeyEvent *>(event));
    return KitWidget::eventFilter(watched, event);
}

// Decides what a press means and stores it in m_press. Returning true keeps the event from the
// canvas, which is the case for other buttons, touch and stylus too; a left mouse press above the
// lanes is passed on to it.
bool DesktopTimelineMode::mousePress(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !isRealMouse(event)) return true;
    m_canvas->setFocus(Qt::MouseFocusReason);
    const QPointF content = m_canvas->contentAt(event->position());
    if (content.y() < TimelineLayout::kLaneTop) return false;
    const std::optional<Activity> &dragged = m_drag->dragActivity();
    // The block being dragged is left out of the hit test, so its resting place does not catch a
    // new press.
    const QString skip =
        dragged ? TimelineBlockGeometry::blockKey(dragged->id(), *m_drag->dragDayOffset()) : QString();
    const std::optional<TimelineHit> hit = m_layout.hitAt(content, skip);
    Press press;
    // Kept in global coordinates, so the drag distance stays correct when the canvas scrolls under
    // the pointer.
    press.startGlobal = event->globalPosition();
    if (!hit) {
        press.kind = Press::Kind::marquee;
        m_drag->onMarqueeStart(content - QPointF(0, TimelineLayout::kLaneTop));
    } else {
        if (hit->block) press.key = hit->block->key;
        switch (hit->part) {
        case TimelineHitPart::block:
            press.kind = Press::Kind::block;
            // Where inside the block it was grabbed, measured from its left edge: a press at 530
            // on a block starting at 500 gives 30.
            press.startLocalX = content.x() - hit->block->block.left();
            break;
        case TimelineHitPart::completionZone:
            press.kind = Press::Kind::completionZone;
            break;
        case TimelineHitPart::titleZone:
            press.kind = Press::Kind::titleZone;
            break;
        case TimelineHitPart::toggle:
            press.kind = Press::Kind::toggle;
            press.toggleParent = hit->toggle->parentId;
            press.toggleDay = hit->toggle->dayOffset;
            break;
        }
    }
    m_press = press;
    return true;
}

// Without a press a move just updates the hover. With one, a marquee follows the pointer at once,
// while a block waits until beginsDrag() accepts the movement and then reports it to the drag
// selection.
bool DesktopTimelineMode::mouseMove(QMouseEvent *event) {
    const QPointF content = m_canvas->contentAt(event->position());
    if (!m_press) {
        hover(content);
        return false;
    }
    Press &press = *m_press;
    if (!(event->buttons() & Qt::LeftButton)) return true;
    if (press.kind == Press::Kind::marquee) {
        press.moved = true;
        m_drag->onMarqueeUpdate(content - QPointF(0, TimelineLayout::kLaneTop));
        return true;
    }
    // Travel past the drag distance makes the press a pan, even one too upright to move the block:
    // its release opens nothing.
    if ((event->globalPosition() - press.startGlobal).manhattanLength() >= QApplication::startDragDistance())
        press.moved = true;
    if (press.kind != Press::Kind::block) return true;
    // Looked up by key on each move, because a relayout between two moves replaces the layout
    // objects.
    const TimelineBlockLayout *pressed = m_layout.block(press.key);
    if (!pressed) return true;
    const TimelineBlockLayout &b = *pressed;
    if (!press.dragStarted) {
        if (!DraggableTimelineBlock::beginsDrag(press.startGlobal, event->globalPosition(), scale()))
            return true;
        press.dragStarted = true;
        m_drag->onBlockDragStart(b.activity, b.block.left(), b.block.width(), press.startLocalX, b.dayOffset,
                                 Qt::LeftButton);
        m_canvas->viewport()->setCursor(Qt::ClosedHandCursor);
    }
    // The total distance since the press, not the step since the last move: 30 pixels at scale 1.5
    // give 20. The global x goes along unscaled, as toLocalX() expects it.
    const double dx = (event->globalPosition().x() - press.startGlobal.x()) / scale();
    m_drag->onBlockDragUpdate(dx, event->globalPosition().x());
    return true;
}

bool DesktopTimelineMode::mouseRelease(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_press) return true;
    // Copied and cleared before acting, so whatever the release triggers already sees the press as
    // over.
    const Press press = *m_press;
    m_press.reset();
    // The layout may be rebuilt by what the release does; copy what is needed first.
    const TimelineBlockLayout *found = m_layout.block(press.key);
    const std::optional<TimelineBlockLayout> pressed = found ? std::optional(*found) : std::nullopt;
    if (!pressed && press.kind != Press::Kind::marquee && press.kind != Press::Kind::toggle) {
        // The block went with new data mid-drag: the drag still ends where it was dropped.
        if (press.dragStarted && m_drag->dragActivity()) {
            const Activity dragged = *m_drag->dragActivity();
            m_drag->onBlockDragEnd(dragged, m_drag->dragDayOffset().value_or(0));
        }
        return true;
    }
    switch (press.kind) {
    case Press::Kind::marquee:
        // A plain click on an empty lane clears the selection; a marquee that was really drawn
        // keeps what it selected.
        if (!press.moved || !m_drag->marqueeRect().value()) m_drag->clearBlockSelection();
        m_drag->onMarqueeEnd();
        break;
    case Press::Kind::block: {
        const TimelineBlockLayout &b = *pressed;
        if (press.dragStarted) {
            m_drag->onBlockDragEnd(b.activity, b.dayOffset);
        } else if (!press.moved) {
            openDetail(b.activity, b.day);
        }
        break;
    }
    case Press::Kind::titleZone: {
        const TimelineBlockLayout &b = *pressed;
        if (!press.moved) openDetail(b.activity, b.day);
        break;
    }
    case Press::Kind::completionZone: {
        const TimelineBlockLayout &b = *pressed;
        // The pointer must still be in the zone on release, so sliding off it cancels the
        // completion. The zone is the one copied above.
        if (b.completionZone.contains(m_canvas->contentAt(event->position())))
            complete(b.activity, b.day, event->globalPosition());
        break;
    }
    case Press::Kind::toggle: {
        // A click: a press that leaves the toggle before it is let go folds nothing.
        const std::optional<TimelineHit> over = m_layout.hitAt(m_canvas->contentAt(event->position()));
        if (over && over->part == TimelineHitPart::toggle && over->toggle->parentId == press.toggleParent &&
            over->toggle->dayOffset == press.toggleDay)
            toggleParentExpand(press.toggleParent, press.toggleDay);
        break;
    }
    }
    // Runs last because the action may have moved or replaced the block under the pointer.
    hover(m_canvas->contentAt(event->position()));
    return true;
}

bool DesktopTimelineMode::mouseDoubleClick(QMouseEvent *event) {
    const QPointF content = m_canvas->contentAt(event->position());
    // A double click on a block is two clicks on it; only empty lanes create, from their top.
    if (event->button() != Qt::LeftButton || content.y() < TimelineLayout::kLaneTop ||
        m_layout.hitAt(content))
        return true;
    return false;
}

// Prefers the exact pixel distance of a touchpad; a wheel notch reports 120, which becomes 100
// pixels, or 50 logical units at scale 2. Vertical movement turns horizontal with Shift held or
// when there is no vertical room, unless the event already has a horizontal part.
bool DesktopTimelineMode::wheel(QWheelEvent *event) {
    QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * kWheelStep
                                                 : QPointF(event->pixelDelta());
    const bool noVerticalRoom = m_canvas->verticalScrollBar()->maximum() == 0;
    if (delta.x() == 0 && ((event->modifiers() & Qt::ShiftModifier) || noVerticalRoom))
        delta = QPointF(delta.y(), 0);
    const double s = scale();
    m_scrollAnimation.stop();
    // The first scroll may have been cut short by the line above, so it is marked done here;
    // otherwise onScroll() would keep refusing to load days. It has to be set before setScroll(),
    // so this very movement can already trigger a load.
    m_initialScrollDone = true;
    m_canvas->setScroll(m_canvas->scrollX() - delta.x() / s, m_canvas->scrollY() - delta.y() / s);
    return true;
}

// Returning true consumes the key and false leaves it to the canvas. The arrows move by an hour
// and the page keys by a day, and both share the scroll code at the end.
bool DesktopTimelineMode::key(QKeyEvent *event) {
    const TimelineBlockLayout *focused = m_layout.block(m_focusedKey);
    double dx = 0;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        focusNextBlock(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a focused block the canvas creates at the middle of the view.
        if (!focused) return false;
        openDetail(focused->activity, focused->day);
        return true;
    case Qt::Key_Space:
        if (focused) {
            // Copied because completing refreshes the timeline, which may rebuild the layout this
            // pointer leads into.
            const TimelineBlockLayout block = *focused;
            complete(block.activity, block.day,
                     m_canvas->viewport()->mapToGlobal(viewportRectOf(block.completionZone).center()));
        }
        return true;
    case Qt::Key_Escape:
        // Repainted while the key still names the block, so its focus mark goes away. The key
        // press is then passed on.
        if (focused) updateContent(focused->bounds);
        m_focusedKey.clear();
        return false;
    case Qt::Key_Left:
        dx = -TimelineMetrics::kHourWidth;
        break;
    case Qt::Key_Right:
        dx = TimelineMetrics::kHourWidth;
        break;
    case Qt::Key_PageUp:
        dx = -TimelineMetrics::kDayWidth;
        break;
    case Qt::Key_PageDown:
        dx = TimelineMetrics::kDayWidth;
        break;
    case Qt::Key_Home:
        // Goes to today's date, unlike scrollToNow(), which applies the current time to the base
        // day. If today lies outside the loaded range, the clamp stops the scroll at the nearer
        // end.
        scrollToTime(m_now.date(), hoursOf(m_now), kDayScroll);
        return true;
    default:
        return false;
    }
    m_scrollAnimation.stop();
    m_initialScrollDone = true;
    m_canvas->setScroll(m_canvas->scrollX() + dx, m_canvas->scrollY());
    return true;
}

void DesktopTimelineMode::focusNextBlock(bool forward) {
    // In the order of the view: by start, then lane.
    const QRectF view = visibleContent();
    std::vector<const TimelineBlockLayout *> shown = m_layout.blocksIn(view);
    // The lookup may return blocks whose title or other extras reach into the view while the block
    // itself does not; the focus skips those.
    std::erase_if(shown, [&](const TimelineBlockLayout *b) { return !view.intersects(b->block); });
    if (shown.empty()) return;
    std::sort(shown.begin(), shown.end(), [](const TimelineBlockLayout *x, const TimelineBlockLayout *y) {
        return std::pair(x->block.left(), x->block.top()) < std::pair(y->block.left(), y->block.top());
    });
    const auto current = std::find_if(shown.begin(), shown.end(),
                                      [&](const TimelineBlockLayout *b) { return b->key == m_focusedKey; });
    // Without a focused block in view, Tab starts at the first block and Shift+Tab at the last.
    int next = 0;
    if (current != shown.end()) {
        const int at = int(current - shown.begin());
        // Adding the size keeps the remainder from going negative: of 3 blocks, going back from
        // index 0 gives (0 - 1 + 3) % 3 = 2, and going on from 2 wraps to 0.
        next = (at + (forward ? 1 : -1) + int(shown.size())) % int(shown.size());
    } else if (!forward) {
        next = int(shown.size()) - 1;
    }
    if (const TimelineBlockLayout *old = m_layout.block(m_focusedKey)) updateContent(old->bounds);
    m_focusedKey = shown[std::size_t(next)]->key;
    updateContent(shown[std::size_t(next)]->bounds);
}

// Updates cursor, hovered block and relation for a content position; no position clears them. A
// toggle changes the cursor but does not count as hovering its block, and the relation is set over
// the block itself, not over its title or completion zone. The hovered block is remembered by key,
// which survives a relayout where a pointer would not.
void DesktopTimelineMode::hover(std::optional<QPointF> content) {
    const std::optional<TimelineHit> hit = content ? m_layout.hitAt(*content) : std::nullopt;
    QString key;
    std::optional<HoveredRelation> relation;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (hit && hit->part == TimelineHitPart::toggle) {
        cursor = Qt::PointingHandCursor;
    } else if (hit) {
        const TimelineBlockLayout &b = *hit->block;
        key = b.key;
        if (hit->part == TimelineHitPart::block) {
            relation = HoveredRelation{b.activity.id(), b.activity.parentActivityId()};
            cursor = DraggableTimelineBlock::cursorFor(b.block.width(), content->x() - b.block.left(),
                                                       m_drag->isDragging());
        } else {
            cursor = Qt::PointingHandCursor;
        }
    }
    if (m_drag->isDragging()) cursor = Qt::ClosedHandCursor;
    if (m_canvas->viewport()->cursor().shape() != cursor) m_canvas->viewport()->setCursor(cursor);
    if (key != m_hoveredKey) {
        if (const TimelineBlockLayout *old = m_layout.block(m_hoveredKey)) updateContent(old->bounds);
        m_hoveredKey = key;
        if (const TimelineBlockLayout *now = m_layout.block(m_hoveredKey)) updateContent(now->bounds);
    }
    setRelation(relation);
}

// Repaints visible blocks tied to the old or the new relation, so the former lose their highlight
// as the latter gain it. Blocks off screen can be skipped, because they are painted with the
// current relation when they scroll in.
void DesktopTimelineMode::setRelation(std::optional<HoveredRelation> relation) {
    if (relation == m_relation) return;
    const std::optional<HoveredRelation> old = m_relation;
    m_relation = std::move(relation);
    for (const TimelineBlockLayout *block : m_layout.blocksIn(visibleContent())) {
        const TimelineBlockLayout &b = *block;
        if (HorizontalActivityBlock::isRelatedTo(b.activity, old) ||
            HorizontalActivityBlock::isRelatedTo(b.activity, m_relation))
            updateContent(b.bounds);
    }
}

// --- actions ---------------------------------------------------------------------------------

void DesktopTimelineMode::createActivityAt(const QDateTime &at) {
    // Creation time comes from the injected clock, while the due time is the clicked moment. A
    // click at 14:30 stores midnight of that day as the due date and the full 14:30 as the due
    // time.
    const QDateTime now = m_clock.now();
    Activity activity(Activity::Fields{
        .id = QUuid::createUuid().toString(QUuid::WithoutBraces),
        .title = l10n()->untitled(),
        .type = ActivityType::task,
        .status = ActivityStatus::notStarted,
        .priority = ActivityPriority::medium,
        .periodicity = ActivityPeriodicity::none,
        .dueDate = at.date().startOfDay(),
        .dueTime = at,
        .createdAt = now,
    });
    m_bloc.add(AddActivityEvent{std::move(activity)});
    onTimelineRefresh();
}

void DesktopTimelineMode::openDetail(const Activity &activity, QDate day) {
    if (!m_openDetail) return;
    // The close callback may run after this widget is destroyed, so it holds a guarded pointer and
    // does nothing once that is cleared.
    QPointer<DesktopTimelineMode> self(this);
    m_openDetail(this, activity, day.startOfDay(), [self] {
        if (self) self->onTimelineRefresh();
    });
}

// Passes the click position as a fraction of the window: x 300 in a window 1200 wide is 0.25.
// Positions outside the window are held between 0 and 1, and the minimum size of 1 avoids dividing
// by zero.
void DesktopTimelineMode::complete(const Activity &activity, QDate day, QPointF globalPosition) {
    QWidget *window = this->window();
    const QPointF local = window->mapFromGlobal(globalPosition);
    const QPointF origin(std::clamp(local.x() / std::max(1, window->width()), 0.0, 1.0),
                         std::clamp(local.y() / std::max(1, window->height()), 0.0, 1.0));
    m_completion.complete(activity, m_inputs.activities, this, day, origin);
    onTimelineRefresh();
}
