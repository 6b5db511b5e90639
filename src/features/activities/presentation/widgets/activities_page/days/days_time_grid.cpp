/*
 * Paints the timed activities of one or more adjacent days on an hour grid and lets them be
 * opened, created, moved and resized. Raw lists become lists per day, then overlap columns, then
 * positioned blocks, each stage cached and built when needed; new data clears them all, while new
 * days, a resize or a new environment clear just the blocks. A press chooses the gesture, moves
 * update the dragged or resized block, and the release reports the outcome through m_callbacks
 * without changing the stored lists. Grid coordinates are unscaled and start at 00:00, below the
 * header and padding.
 */
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"

#include "app/theme/app_shadows.h"
#include "app/theme/app_typography.h"
#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "core/settings/time_format_x.h"
#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activities_for_day.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/presentation/controllers/drag_auto_scroller.h"
#include "features/activities/presentation/widgets/activities_page/days/days_grid_math.h"
#include "features/activities/presentation/widgets/activities_page/shared/occurrence_exception_index.h"
#include "features/activities/presentation/widgets/activities_page/timeline/components/block/horizontal_activity_block.h"
#include "features/activities/presentation/widgets/activities_page/timeline/components/now_line_horizontal.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/banded_fill.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/tabular_text.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr double kCardRadius = 8;
constexpr double kMovingOpacity = 0.88;
constexpr double kPastOpacity = 0.38;
constexpr double kButton = 20;
constexpr double kButtonInset = 4;
constexpr double kResizeBarWidth = 28;
constexpr double kResizeBarHeight = 3;
constexpr double kEdgeZone = 80;
constexpr double kStep = 14;
// Narrower than this, a card has no room for a glyph and draws no text.
constexpr double kTextMinimumWidth = 14;

QString timeText(const QDateTime &moment) {
    return localTimeOfDay(moment).toString(QStringLiteral("HH:mm"));
}

// A stored colour is cut to its low 32 bits and read as alpha, red, green, blue: 0xFF336699 is
// opaque with red 0x33. Without one the type decides, and types other than habit and event share
// the orange.
QColor colorOf(const Activity &activity, const AppColors &c) {
    if (activity.colorValue()) return QColor::fromRgba(QRgb(quint32(*activity.colorValue() & 0xFFFFFFFF)));
    return activity.type() == ActivityType::habit   ? c.success
           : activity.type() == ActivityType::event ? c.accentBlue
                                                    : c.accentOrange;
}

} // namespace

DaysTimeGrid::DaysTimeGrid(Clock &clock, bool isDesktop, QWidget *parent)
    : KitWidget(parent), m_clock(clock), m_isDesktop(isDesktop), m_first(clock.now().date()),
      m_now(clock.now()), m_opacities(200ms, std::nullopt), m_buttonFades(150ms, 0.0),
      m_barFades(150ms, 0.0) {
    // The three fades report the key of the block they concern, so a frame repaints that block and
    // not the grid.
    for (KeyedTweens *fades : {&m_opacities, &m_buttonFades, &m_barFades})
        connect(fades, &KeyedTweens::frame, this, &DaysTimeGrid::updateFading);
    m_feedback =
        new InstantPressedFeedback(InstantPressedFeedback::Options{.borderRadius = kCardRadius}, this);
    connect(m_feedback, &InstantPressedFeedback::pressedChanged, this, [this](bool pressed) {
        // The block is repainted before its key is cleared, because its rectangle is found through
        // the key. In the other order the highlight would stay on screen after the press ended.
        updateGrid(rectOfKey(m_highlightedKey));
        if (!pressed) m_highlightedKey.clear();
    });
    // Without tracking, Qt sends moves just while a button is held, and hovering would go
    // unnoticed. The phone layout has no hover.
    setMouseTracking(isDesktop);
    // Focus on a click, so Escape can drop a block that is being moved, and by Tab for the keys.
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // dirty rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A step of the pulse changes the now line's halo alone.
    connect(&m_pulse, &SteppedPulse::frame, this, [this] {
        // The pulse ends itself once the grid is hidden or today is not among the shown days;
        // setNow() starts it again.
        const auto row = nowRow();
        if (!isVisible() || !row) {
            m_pulse.stop();
            return;
        }
        updateGrid(NowLineHorizontal::pulseRect(*row));
    });
}

DaysTimeGrid::~DaysTimeGrid() {
    if (m_autoScroller) m_autoScroller->stop();
}

QSize DaysTimeGrid::sizeHint() const {
    return QSize(ipx(400),
                 ipx(kHeaderHeight + DaysGridMath::kPadding + DaysGridMath::kDayHeight + m_bottomSpacing));
}

void DaysTimeGrid::setDays(QDate first, int count) {
    // At least one day, since dayWidth() divides by the count.
    count = std::max(1, count);
    if (first == m_first && count == m_count) return;
    m_first = first;
    m_count = count;
    // The day lists and columns are stored by date and stay valid. The blocks carry a day index
    // and a width, so they are laid out again.
    m_layouts.clear();
    update();
}

// The lists share their data when copied, so equal addresses and sizes mean the same unmodified
// list. The comparison holds because the members keep a reference to the old data: its memory
// cannot be reused for another list, and a change made elsewhere detaches to a new address.
void DaysTimeGrid::checkLists(const QList<Activity> &activities, const QList<ActivityException> &exceptions) {
    // Identity, not contents: the same list objects keep every cache.
    if (activities.constData() == m_activities.constData() && activities.size() == m_activities.size() &&
        exceptions.constData() == m_exceptions.constData() && exceptions.size() == m_exceptions.size())
        return;
    m_activities = activities;
    m_exceptions = exceptions;
    m_exceptionIndex = OccurrenceExceptionIndex(m_exceptions);
    m_dayLists.clear();
    m_columns.clear();
    m_layouts.clear();
}

void DaysTimeGrid::setData(const QList<Activity> &activities, const QList<ActivityException> &exceptions) {
    checkLists(activities, exceptions);
    update();
}

void DaysTimeGrid::setNow(const QDateTime &now) {
    const QDateTime before = m_now;
    m_now = now;
    // The stamp marks the past flags cached in the blocks as out of date without visiting each of
    // them; paintBlock() works a flag out again when its stamp differs.
    ++m_nowStamp;
    if (isVisible()) m_pulse.start();
    const int today = int(m_first.daysTo(now.date()));
    // A new date moves the header's mark, and without today on show or without finished layouts
    // there is no small area to pick, so the whole grid is repainted.
    if (before.date() != now.date() || today < 0 || today >= m_count || int(m_layouts.size()) != m_count) {
        update();
        return;
    }
    // Within a day only the now line moves and blocks that just ended fade; the rest stays.
    for (const QDateTime &at : {before, now}) {
        // Both rows are needed: the old one to erase the line and the new one to draw it.
        const QRectF row = nowRowAt(today, at);
        updateGrid(row.united(NowLineHorizontal::pulseRect(row)));
    }
    for (const Block &block : m_layouts[std::size_t(today)].blocks) {
        // Looks at blocks whose flag was current up to now. When the stamp goes from 7 to 8, a
        // block stamped 7 is compared and restamped, while one stamped 5 has not been painted
        // since and is worked out at its next painting.
        if (block.pastStamp != m_nowStamp - 1) continue;
        const bool past = isActivityPast(block.activity, block.day, m_now);
        block.pastStamp = m_nowStamp;
        if (past == block.past) continue;
        block.past = past;
        updateGrid(block.rect);
    }
}

void DaysTimeGrid::setTimeFormat(TimeFormat format) {
    m_timeFormat = format;
    update();
}

void DaysTimeGrid::setBottomSpacing(double spacing) {
    m_bottomSpacing = spacing;
    updateGeometry();
    setFixedHeight(sizeHint().height());
}

// The width of one day column in unscaled units. At scale 1, a widget 680 px wide with three days
// gives (680 - 40 - 40) / 3 = 200. The lower bounds keep later divisions by the scale and by this
// width from hitting zero on a widget that has no size yet.
double DaysTimeGrid::dayWidth() const {
    const double width = this->width() / std::max(0.01, scale());
    return std::max(1.0, (width - 2 * DaysGridMath::kPadding - DaysGridMath::kTimeColumn) / m_count);
}

// Adds the padding and header first and scales last; gridPointAt() undoes the two in reverse
// order. At scale 1.5 the grid's left edge lies 30 px into the widget.
QPointF DaysTimeGrid::widgetPointAt(QPointF grid) const {
    return (grid + QPointF(DaysGridMath::kPadding, kHeaderHeight + DaysGridMath::kPadding)) * scale();
}

QPointF DaysTimeGrid::gridPointAt(QPointF widget) const {
    return widget / scale() - QPointF(DaysGridMath::kPadding, kHeaderHeight + DaysGridMath::kPadding);
}

QRectF DaysTimeGrid::widgetRectOf(const QRectF &grid) const {
    return QRectF(widgetPointAt(grid.topLeft()), grid.size() * scale());
}

std::optional<QRectF> DaysTimeGrid::nowRow() const {
    if (m_now.date() < m_first || m_now.date() >= m_first.addDays(m_count)) return std::nullopt;
    return nowRowAt(int(m_first.daysTo(m_now.date())), m_now);
}

// Hours turn into height at 80 units each, so 09:30 lies at 9.5 * 80 = 760. Seconds are ignored,
// so the line moves in steps of a minute.
QRectF DaysTimeGrid::nowRowAt(int dayIndex, const QDateTime &at) const {
    // Across the day's column, the dot and the line centred on the time.
    const double y = (at.time().hour() + at.time().minute() / 60.0) * DaysGridMath::kHourHeight;
    return QRectF(dayIndex * dayWidth() + DaysGridMath::kTimeColumn, y - NowLineHorizontal::kDot / 2,
                  dayWidth(), NowLineHorizontal::kDot);
}

// An empty rectangle, such as the one rectOfKey() gives for an unknown key, repaints nothing. The
// 2 px around the rest take in the soft edges of antialiased shapes.
void DaysTimeGrid::updateGrid(const QRectF &grid) {
    if (!grid.isEmpty()) update(widgetRectOf(grid).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void DaysTimeGrid::updateMoving(const QRectF &rect) {
    // Measured once with black, which takes the glow's reach to be the same for each colour.
    // Repainting less than this would leave traces of the glow behind a dragged block.
    static const double glow = AppShadows::extent(AppShadows::dragGlow(Qt::black).constFirst());
    if (!rect.isEmpty()) updateGrid(rect.adjusted(-glow, -glow, glow, glow));
}

// The pointer leads into m_layouts and dies when they are cleared or rebuilt, so code that keeps a
// block across a callback or a timer copies it. Just the days laid out so far are searched.
const DaysTimeGrid::Block *DaysTimeGrid::blockOfKey(const QString &key) const {
    if (key.isEmpty()) return nullptr;
    for (const DayLayout &layout : m_layouts)
        for (const Block &b : layout.blocks)
            if (b.key == key) return &b;
    return nullptr;
}

QRectF DaysTimeGrid::rectOfKey(const QString &key) const {
    const Block *block = blockOfKey(key);
    return block ? shownRect(*block) : QRectF();
}

void DaysTimeGrid::clearHighlight() {
    m_feedback->cancel();
}

// --- data ------------------------------------------------------------------------------------

const QList<Activity> &DaysTimeGrid::dayList(QDate day) {
    if (const auto found = m_dayLists.constFind(day); found != m_dayLists.cend()) return *found;
    // The shown days that are missing come in one indexed pass.
    QList<QList<Activity>> lists =
        activitiesForDays(m_activities, m_exceptions, m_first, m_count,
                          [this](const Activity &a, QDate on) { return m_exceptionIndex.apply(a, on); });
    for (int i = 0; i < lists.size(); ++i) {
        const QDate shown = m_first.addDays(i);
        // Lists cached by an earlier range of days are kept, so moving along by one day adds the
        // new day alone.
        if (m_dayLists.contains(shown)) continue;
        QList<Activity> kept;
        kept.reserve(lists[i].size());
        // Untimed and completed occurrences never appear in the grid.
        for (Activity &a : lists[i])
            if (a.dueTime() && a.status() != ActivityStatus::completed) kept.append(std::move(a));
        m_dayLists.insert(shown, std::move(kept));
    }
    if (!m_dayLists.contains(day)) {
        m_dayLists.insert(day, activitiesForDay(m_activities, m_exceptions, day, [&](const Activity &a) {
                              return m_exceptionIndex.apply(a, day);
                          }));
    }
    return *m_dayLists.constFind(day);
}

// The slots are in the order of dayList(), and layoutOf() pairs the two by index.
const QList<OverlapSlot> &DaysTimeGrid::columnsOf(QDate day) {
    if (const auto found = m_columns.constFind(day); found != m_columns.cend()) return *found;
    // The list is already shown as on its day.
    return *m_columns.insert(day, resolveOverlapColumns(dayList(day), [](const Activity &a) { return a; }));
}

// Builds a day's blocks on first use and again when the column width has changed. The reference
// stays good until the vector is next cleared or resized, which a change in the number of days
// brings about here.
DaysTimeGrid::DayLayout &DaysTimeGrid::layoutOf(int dayIndex) {
    if (int(m_layouts.size()) != m_count) m_layouts.assign(std::size_t(m_count), DayLayout{});
    DayLayout &layout = m_layouts[std::size_t(dayIndex)];
    const double width = dayWidth();
    if (layout.dayWidth == width) return layout;
    layout = DayLayout{.dayWidth = width};
    const QDate day = m_first.addDays(dayIndex);
    // columnsOf() asks for this same list again and finds it cached, so nothing is inserted in
    // between and the reference stays valid.
    const QList<Activity> &list = dayList(day);
    const QList<OverlapSlot> &overlapSlots = columnsOf(day);
    layout.blocks.reserve(std::size_t(list.size()));
    const AppColors &c = colors();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Activity &applied = list[i];
        const OverlapSlot slot = overlapSlots.value(i);
        const auto [start, end] = ActivityDateRange::visibleHourRange(applied, day);
        const std::optional<QDate> endDay = ActivityDateRange::endDay(applied);
        // Height follows the time when there is an end, or when a one-off spanning days goes on
        // past this day. Other activities have no length to show and get the minimum height.
        const bool extent =
            applied.endTime() ||
            (!applied.isRecurring() && ActivityDateRange::isMultiDay(applied) && endDay && day < *endDay);
        // Two hours give 160 units. Half an hour would give 40 and is raised to 56, so short
        // blocks can reach lower than their real end.
        const double height =
            extent ? std::max((end - start) * DaysGridMath::kHourHeight, DaysGridMath::kMinimumBlock)
                   : DaysGridMath::kMinimumBlock;
        // Overlapping blocks share the day's width. With a width of 200 and two columns, each is
        // (200 - 1 - 1) / 2 = 99 wide; on the first day they start at 41 and 141, and each card is
        // drawn 93 wide, leaving 6 free at its right.
        const double gap = slot.columns >= 2 ? 1 : 0;
        const double columnWidth = (width - (slot.columns - 1) * gap - 1) / slot.columns;
        const double left =
            dayIndex * width + DaysGridMath::kTimeColumn + slot.column * (gap + columnWidth) + 1;
        // The key joins the activity's id and the day, so occurrences of one series on different
        // days hover, fade and take the focus separately.
        layout.blocks.push_back(Block{
            .activity = applied,
            .day = day,
            .dayIndex = dayIndex,
            .rect = QRectF(left, start * DaysGridMath::kHourHeight, columnWidth - 6, height),
            .key = applied.id() + u'_' + day.toString(Qt::ISODate),
            .color = colorOf(applied, c),
        });
        // The tallest block bounds the searches: a block that crosses a height `y` cannot start
        // above `y - tallest`.
        layout.tallest = std::max(layout.tallest, height);
    }
    // The binary searches in hit testing, scrolling and painting rely on this order by top edge. A
    // stable sort keeps the list's order among equal starts, so painting and hit testing agree on
    // which block lies on top.
    std::stable_sort(layout.blocks.begin(), layout.blocks.end(),
                     [](const Block &a, const Block &b) { return a.rect.top() < b.rect.top(); });
    return layout;
}

const std::vector<DaysTimeGrid::Block> &DaysTimeGrid::blocksOfDay(int dayIndex) {
    return layoutOf(dayIndex).blocks;
}

// --- geometry of gestures --------------------------------------------------------------------

QRectF DaysTimeGrid::shownRect(const Block &block) const {
    // Puts a running gesture on top of the resting rectangle without writing to the block. Ending
    // or cancelling the gesture therefore needs no undo: once the gesture's state is gone, the
    // resting place shows again.
    QRectF rect = block.rect;
    if (m_moving && m_moving->key == block.key) {
        rect.moveTop(m_dragTop);
        rect.translate(m_dragDayOffset * dayWidth(), 0);
    }
    if (m_resizing && m_resizing->key == block.key) rect.setHeight(m_resizeHeight);
    return rect;
}

// Finds the topmost block at a grid point, using resting places and not a drag's current one. The
// day comes from x, so hour labels and heights outside the day give null.
const DaysTimeGrid::Block *DaysTimeGrid::blockAt(QPointF grid, bool *onResizeStrip) {
    const std::optional<int> index = DaysGridMath::dayIndexAt(grid.x(), dayWidth(), m_count);
    if (!index || grid.y() < 0 || grid.y() > DaysGridMath::kDayHeight) return nullptr;
    const DayLayout &layout = layoutOf(*index);
    // Yields the first block that starts below the point; the walk back from there meets the
    // uppermost candidates first.
    const auto end = std::upper_bound(layout.blocks.begin(), layout.blocks.end(), grid.y(),
                                      [](double y, const Block &b) { return y < b.rect.top(); });
    // The later a block in the day's order, the higher it lies.
    for (auto it = end; it != layout.blocks.begin();) {
        --it;
        // No earlier block can reach the point. At a height of 800 with a tallest block of 160,
        // the walk ends at the first top edge above 640.
        if (it->rect.top() < grid.y() - layout.tallest) break;
        const QRectF rect = it->rect;
        if (!rect.contains(grid)) continue;
        if (onResizeStrip) {
            const double cardBottom = m_isDesktop ? rect.bottom() : rect.bottom() - kCardGap;
            *onResizeStrip = grid.y() >= cardBottom - kResizeStrip;
        }
        // On the phone the gap under a card does not belong to it, so a press there goes to a
        // block beneath or to the empty grid. On the desktop the gap still counts as the block and
        // as part of its resize strip.
        if (!m_isDesktop && grid.y() > rect.bottom() - kCardGap) continue;
        return &*it;
    }
    return nullptr;
}

std::optional<QString> DaysTimeGrid::movingId() const {
    return m_moving ? std::optional(m_moving->activity.id()) : std::nullopt;
}

std::optional<QString> DaysTimeGrid::resizingId() const {
    return m_resizing ? std::optional(m_resizing->activity.id()) : std::nullopt;
}

// The button's place in grid coordinates, at the top right of the hovered block. It serves the
// press as well as the release, so both test the same area.
std::optional<QRectF> DaysTimeGrid::completionButton() const {
    if (!m_isDesktop || m_hoveredKey.isEmpty()) return std::nullopt;
    // Hidden on the block that moves or changes its end, even under the pointer.
    if ((m_moving && m_moving->key == m_hoveredKey) || (m_resizing && m_resizing->key == m_hoveredKey))
        return std::nullopt;
    for (const DayLayout &layout : m_layouts) {
        for (const Block &b : layout.blocks) {
            if (b.key == m_hoveredKey)
                return QRectF(b.rect.right() - kButtonInset - kButton, b.rect.top() + kButtonInset, kButton,
                              kButton);
        }
    }
    return std::nullopt;
}

QAbstractScrollArea *DaysTimeGrid::scrollArea() const {
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) return area;
    return nullptr;
}

std::optional<double> DaysTimeGrid::scrollOffset() const {
    QAbstractScrollArea *area = scrollArea();
    return area ? std::optional(double(area->verticalScrollBar()->value())) : std::nullopt;
}

double DaysTimeGrid::visibleTop() const {
    QAbstractScrollArea *area = scrollArea();
    // Without a scroll area the visible part is taken to start a whole day above the grid, at
    // -1920, so no card counts as cut off at the top and no title is held down.
    if (!area) return -DaysGridMath::kDayHeight;
    return gridPointAt(mapFrom(area->viewport(), QPointF(0, 0))).y();
}

// Follows the scroll bar of the enclosing view, which can change when the grid gets another
// parent. The old bar is disconnected so that it no longer triggers repaints, and the same bar is
// not connected twice.
void DaysTimeGrid::watchScroll() {
    QAbstractScrollArea *area = scrollArea();
    QScrollBar *bar = area ? area->verticalScrollBar() : nullptr;
    if (bar == m_watchedBar) return;
    if (m_watchedBar) disconnect(m_watchedBar, nullptr, this, nullptr);
    m_watchedBar = bar;
    m_watchedTop = visibleTop();
    // Connected after the area's own handler: the grid has moved when this runs.
    if (bar) connect(bar, &QScrollBar::valueChanged, this, &DaysTimeGrid::scrolled);
}

void DaysTimeGrid::scrolled() {
    // The view moves the pixels it already has, a title held at the old top along with them.
    // Around the old and the new top, blocks across it paint their text band again; the least
    // height of a block holds its title and time.
    const double before = m_watchedTop;
    const double after = visibleTop();
    m_watchedTop = after;
    // Going from 300 to 340, a block from 280 to 440 crosses both lines, and the parts within 56
    // units of each are painted again. Without layouts there are no blocks whose titles could have
    // to move.
    if (before == after || int(m_layouts.size()) != m_count) return;
    const double band = DaysGridMath::kMinimumBlock;
    const auto repaintAround = [&](const QRectF &rect) {
        for (const double line : {before, after}) {
            if (rect.top() < line && rect.bottom() > line)
                updateGrid(rect.intersected(QRectF(rect.left(), line - band, rect.width(), 2 * band)));
        }
    };
    for (const DayLayout &layout : m_layouts) {
        // Blocks that start higher than this cannot reach either line, and the loop below stops at
        // the first one starting under both.
        const double lowest = std::min(before, after) - layout.tallest;
        auto it = std::lower_bound(layout.blocks.begin(), layout.blocks.end(), lowest,
                                   [](const Block &b, double y) { return b.rect.top() < y; });
        for (; it != layout.blocks.end() && it->rect.top() < std::max(before, after); ++it) {
            if (it->rect.width() >= kTextMinimumWidth) repaintAround(shownRect(*it));
        }
    }
    // A dragged block is tested separately, because the search above goes by resting places and it
    // may now lie far from its own.
    if (m_moving) repaintAround(shownRect(*m_moving));
}

// --- input -----------------------------------------------------------------------------------

void DaysTimeGrid::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    if (m_keyboardDriven) {
        m_keyboardDriven = false;
        // The mouse takes over from the keyboard, so the focus ring is erased. It lies outside the
        // card, which is why the area grows by 3.
        updateGrid(rectOfKey(m_focusedKey).adjusted(-3, -3, 3, 3));
    }
    const QPointF grid = gridPointAt(event->position());
    m_pressGlobal = event->globalPosition();
    m_pressMoved = false;
    m_pressed.reset();
    // The completion button lies on a block, so it is tested first; otherwise its press would
    // count as one on the block.
    if (const auto button = completionButton(); button && button->contains(grid)) {
        m_press = PressKind::complete;
        return;
    }
    bool onStrip = false;
    const Block *block = blockAt(grid, &onStrip);
    if (!block) {
        // Over the hour labels this is still a create press, but the release finds no day there
        // and creates nothing.
        m_press = grid.y() >= 0 && grid.y() <= DaysGridMath::kDayHeight ? PressKind::create : PressKind::none;
        return;
    }
    // A copy, since the layouts can be rebuilt before the button is released.
    m_pressed = *block;
    if (onStrip) {
        m_press = PressKind::resize;
        m_resizing = *block;
        m_resizeStartY = event->globalPosition().y();
        // Start and current height begin equal, so a press on the strip without a change reports
        // nothing at the release.
        m_resizeStartHeight = m_resizeHeight = block->rect.height();
        updateGrid(block->rect);
        return;
    }
    m_press = PressKind::block;
    // The block a click is still opening keeps its highlight no longer.
    if (m_feedback->isPressed()) clearHighlight();
    m_highlightedKey = block->key;
    m_feedback->press(event->globalPosition());
    // A press held 500 ms within the drag distance picks the block up.
    m_longPress = m_clock.singleShot(kLongPress, this, [this] {
        if (m_press == PressKind::block && !m_pressMoved) startMove();
    });
}

// Needs a pressed block in m_pressed. It records where pointer, scroll position and block stand
// now, and recomputeDrag() measures each later position from these values, so no rounding errors
// add up during a long drag.
void DaysTimeGrid::startMove() {
    const Block block = *m_pressed;
    m_dragStartScroll = scrollOffset().value_or(0);
    m_dragStartX = m_dragPointerX = m_pressGlobal.x();
    m_dragStartY = m_dragPointerY = m_pressGlobal.y();
    m_dragOriginTop = m_dragTop = block.rect.top();
    m_dragDayOffset = 0;
    // Lifted: the glow takes over from the press highlight.
    clearHighlight();
    m_moving = block;
    updateMoving(block.rect);
    m_lastDragRect = block.rect;
}

void DaysTimeGrid::mouseMoveEvent(QMouseEvent *event) {
    const QPointF global = event->globalPosition();
    // Without a press of its own the move is plain hovering. That also holds after Escape has
    // cancelled a drag whose button is still down.
    if (m_press == PressKind::none || !(event->buttons() & Qt::LeftButton)) {
        if (m_isDesktop) {
            const Block *block = blockAt(gridPointAt(event->position()), nullptr);
            setHovered(block ? block->key : QString());
        }
        return;
    }
    // Once set, this stays set until the next press: coming back to the starting point does not
    // turn the movement into a click again.
    if ((global - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance()) m_pressMoved = true;
    if (m_moving) {
        m_dragPointerX = global.x();
        m_dragPointerY = global.y();
        maybeAutoScroll(global.y());
        recomputeDrag();
        return;
    }
    if (m_resizing) {
        const double s = scale();
        const QRectF before = shownRect(*m_resizing);
        // Pointer travel is in screen pixels and is divided by the scale. The height stays between
        // 56 and the day's end, so a block starting at 1600 (20:00) can grow to 320 at most.
        m_resizeHeight =
            std::clamp(m_resizeStartHeight + (global.y() - m_resizeStartY) / s, DaysGridMath::kMinimumBlock,
                       DaysGridMath::kDayHeight - m_resizing->rect.top());
        // Only the bottom moves: repaint between the old and the new bottom, with the corners and
        // the bar, not the whole (possibly tall) block.
        const QRectF after = shownRect(*m_resizing);
        const double reach = kResizeStrip + kCardRadius + kCardGap;
        const double top = std::min(before.bottom(), after.bottom()) - reach;
        updateGrid(QRectF(after.left() - 1, top, after.width() + 2,
                          std::abs(after.bottom() - before.bottom()) + 2 * reach));
        return;
    }
    // Moving before the long press is over means the block is not picked up: its timer and
    // highlight are dropped, and the release will open nothing.
    if (m_pressMoved && m_press == PressKind::block) {
        m_longPress = {};
        clearHighlight();
    }
}

void DaysTimeGrid::maybeAutoScroll(double globalY) {
    QAbstractScrollArea *area = scrollArea();
    if (!area) return;
    if (!m_autoScroller) {
        // Made at the first drag and kept. Its callbacks look up the scroll area on each call, and
        // the last one places the block again, because scrolling moves the grid under a pointer
        // that stands still.
        m_autoScroller = std::make_unique<DragAutoScroller>(
            [this]() -> std::optional<ScrollPosition> {
                QAbstractScrollArea *a = scrollArea();
                if (!a) return std::nullopt;
                const QScrollBar *bar = a->verticalScrollBar();
                return ScrollPosition{.offset = double(bar->value()),
                                      .minimum = double(bar->minimum()),
                                      .maximum = double(bar->maximum()),
                                      .viewportExtent = double(a->viewport()->height())};
            },
            [this](double offset) {
                if (QAbstractScrollArea *a = scrollArea()) a->verticalScrollBar()->setValue(qRound(offset));
            },
            [this] { recomputeDrag(); }, kEdgeZone, kStep);
    }
    // The scroller works with the pointer's height inside the viewport, so the edge zones stay at
    // the visible edges wherever the grid is scrolled to.
    const double local = area->viewport()->mapFromGlobal(QPointF(0, globalY)).y();
    m_autoScroller->update(local, area->viewport()->height());
}

void DaysTimeGrid::recomputeDrag() {
    if (!m_moving) return;
    const double s = scale();
    const double scroll = scrollOffset().value_or(m_dragStartScroll);
    const double height = m_moving->rect.height();
    // Pointer travel and scroll travel add up before the scale is taken out. At scale 1, a pointer
    // 30 px lower and a view scrolled 50 px further move the block by 80, one hour. The whole
    // block stays within its day.
    m_dragTop = std::clamp(m_dragOriginTop + (m_dragPointerY - m_dragStartY + scroll - m_dragStartScroll) / s,
                           0.0, DaysGridMath::kDayHeight - height);
    // The offset stays fractional so that the block follows the pointer, and it cannot leave the
    // shown days: from the third of seven columns it runs from -2 to 4. A single day allows no
    // sideways movement.
    m_dragDayOffset = m_count < 2
                          ? 0.0
                          : std::clamp((m_dragPointerX - m_dragStartX) / s / dayWidth(),
                                       double(-m_moving->dayIndex), double(m_count - m_moving->dayIndex - 1));
    const QRectF now = shownRect(*m_moving);
    // One repaint covers the place just left and the new one.
    updateMoving(m_lastDragRect.united(now));
    m_lastDragRect = now;
}

void DaysTimeGrid::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // The gesture's state is copied and reset first, so the code below works on values that a
    // callback or endGesture() cannot change.
    const PressKind press = m_press;
    const std::optional<Block> pressed = m_pressed;
    const bool moved = m_pressMoved;
    m_press = PressKind::none;
    m_longPress = {};
    if (m_moving) {
        if (m_autoScroller) m_autoScroller->stop();
        const Block block = *m_moving;
        // Worked out before endGesture(), which sets the day offset back to 0 and would lose a
        // move to another day.
        const DaysGridMath::Move move = DaysGridMath::moveTo(block.activity, block.day, m_dragOriginTop,
                                                             m_dragTop, m_dragDayOffset, m_count);
        // Put down where it lay: nothing moved, even where the snap would shift the start.
        const bool shifted = m_dragTop != m_dragOriginTop ||
                             (m_count > 1 && DaysGridMath::roundHalfAway(m_dragDayOffset) != 0);
        endGesture();
        // Called last, on a copy of the block, because the owner may answer with new data that
        // clears the layouts.
        if (shifted && m_callbacks.onChangeTime)
            m_callbacks.onChangeTime(block.activity, move.start, move.end, move.occurrenceDay);
        return;
    }
    if (m_resizing) {
        const Block block = *m_resizing;
        const double bottom = block.rect.top() + m_resizeHeight;
        const bool changed = m_resizeHeight != m_resizeStartHeight;
        endGesture();
        if (changed && m_callbacks.onChangeTime) {
            const DaysGridMath::Move resize = DaysGridMath::resizeTo(block.activity, block.day, bottom);
            m_callbacks.onChangeTime(block.activity, resize.start, resize.end, resize.occurrenceDay);
        }
        return;
    }
    // A press that travelled the drag distance without picking up a block is no click, so it
    // opens, completes and creates nothing.
    if (moved) {
        clearHighlight();
        return;
    }
    const QPointF grid = gridPointAt(event->position());
    switch (press) {
    case PressKind::block:
        m_feedback->release();
        // Opens once the highlight was seen; a later click in that time opens its own block alone.
        if (pressed) {
            m_open = m_clock.singleShot(kTapDelay, this, [this, block = *pressed] {
                if (m_callbacks.onOpen) m_callbacks.onOpen(block.activity, block.day);
            });
        }
        break;
    case PressKind::complete: {
        // A click: let go off the button, the press completes nothing.
        const auto button = completionButton();
        if (!button || !button->contains(grid)) break;
        if (m_callbacks.onComplete) {
            // Leaves the loop with the call, since the callback may replace the data and with it
            // the layouts walked here.
            for (const DayLayout &layout : m_layouts)
                for (const Block &b : layout.blocks)
                    if (b.key == m_hoveredKey) return m_callbacks.onComplete(b.activity, b.day);
        }
        break;
    }
    case PressKind::create: {
        const std::optional<int> index = DaysGridMath::dayIndexAt(grid.x(), dayWidth(), m_count);
        if (!index || !m_callbacks.onCreateAt) break;
        const QDate day = m_first.addDays(*index);
        // The start snaps to a quarter hour. A click at 710 is 532.5 minutes, rounded to 533 and
        // then to 540, so the new activity starts at 09:00.
        m_callbacks.onCreateAt(day, DaysGridMath::at(day, DaysGridMath::startMinutesAt(grid.y())));
        break;
    }
    case PressKind::none:
    case PressKind::resize:
        break;
    }
}

// The repaints come before the resets, because shownRect() needs the gesture's state to know where
// the block is drawn. Both that place and the resting place are covered. No callback is called, so
// cancelling can use it too.
void DaysTimeGrid::endGesture() {
    const QRectF last = m_lastDragRect;
    if (m_moving) updateMoving(last.united(m_moving->rect));
    if (m_resizing) updateGrid(shownRect(*m_resizing).united(m_resizing->rect));
    m_moving.reset();
    m_resizing.reset();
    m_dragDayOffset = 0;
    m_lastDragRect = {};
}

void DaysTimeGrid::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && (m_moving || m_resizing)) {
        // Cancelled: the block goes back and nothing changes.
        if (m_autoScroller) m_autoScroller->stop();
        // The mouse button may still be down; with no press on record its later release does
        // nothing.
        m_press = PressKind::none;
        m_longPress = {};
        clearHighlight();
        endGesture();
        return;
    }
    // Null when nothing is focused or the focused block is no longer in the layouts; Enter then
    // creates an activity and Space does nothing.
    const Block *focused = blockOfKey(m_focusedKey);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_keyboardDriven = true;
        if (focused) {
            openWithHighlight(*focused);
        } else if (m_callbacks.onCreateAt) {
            // In the middle of what is in view, on today when it is shown.
            double middle = DaysGridMath::kDayHeight / 2;
            if (QAbstractScrollArea *area = scrollArea())
                middle = visibleTop() + area->viewport()->height() / scale() / 2;
            middle = std::clamp(middle, 0.0, DaysGridMath::kDayHeight);
            const int today = int(m_first.daysTo(m_now.date()));
            const QDate day = today >= 0 && today < m_count ? m_now.date() : m_first;
            m_callbacks.onCreateAt(day, DaysGridMath::at(day, DaysGridMath::startMinutesAt(middle)));
        }
        return;
    case Qt::Key_Space:
        m_keyboardDriven = true;
        if (focused && m_isDesktop && m_callbacks.onComplete) {
            // A copy, because completing can change the data and free the block that `focused`
            // points to.
            const Block block = *focused;
            m_callbacks.onComplete(block.activity, block.day);
        }
        return;
    case Qt::Key_Escape:
        // The first Escape takes the focus off the block. With none focused, the key goes on to
        // the base class.
        if (!m_focusedKey.isEmpty()) {
            setFocusedKey({});
            return;
        }
        break;
    default:
        break;
    }
    KitWidget::keyPressEvent(event);
}

std::vector<const DaysTimeGrid::Block *> DaysTimeGrid::blocksInView() {
    // Without a scroll area these bounds reach from a day above the grid to a day below it, so
    // each block counts as in view.
    double top = -DaysGridMath::kDayHeight;
    double bottom = 2 * DaysGridMath::kDayHeight;
    if (QAbstractScrollArea *area = scrollArea()) {
        top = visibleTop();
        bottom = top + area->viewport()->height() / scale();
    }
    // All days are laid out before pointers are collected, since building a layout replaces its
    // blocks. The result runs day by day and from top to bottom within a day, which is the order
    // Tab follows.
    for (int index = 0; index < m_count; ++index)
        layoutOf(index);
    std::vector<const Block *> shown;
    for (const DayLayout &layout : m_layouts)
        for (const Block &b : layout.blocks)
            if (b.rect.bottom() > top && b.rect.top() < bottom) shown.push_back(&b);
    return shown;
}

// Moves the focus one block on or back among those in view. With none of them focused it starts at
// the first, or at the last when going back. Past either end it clears the focus and returns
// false, which tells focusNextPrevChild() to leave the grid.
bool DaysTimeGrid::focusBlock(bool next) {
    const std::vector<const Block *> shown = blocksInView();
    const auto at =
        std::find_if(shown.begin(), shown.end(), [this](const Block *b) { return b->key == m_focusedKey; });
    const Block *target = nullptr;
    if (at == shown.end())
        target = shown.empty() ? nullptr : next ? shown.front() : shown.back();
    else if (next && at + 1 != shown.end())
        target = *(at + 1);
    else if (!next && at != shown.begin())
        target = *(at - 1);
    setFocusedKey(target ? target->key : QString());
    return target != nullptr;
}

void DaysTimeGrid::setFocusedKey(const QString &key) {
    if (key == m_focusedKey) return;
    // The ring is drawn 2 units outside the card with a pen 2 wide, so it reaches 3 out. The old
    // place is repainted before the key changes, the new one after.
    updateGrid(rectOfKey(m_focusedKey).adjusted(-3, -3, 3, 3));
    m_focusedKey = key;
    updateGrid(rectOfKey(m_focusedKey).adjusted(-3, -3, 3, 3));
}

// Tab walks the blocks in view before it leaves the grid.
bool DaysTimeGrid::focusNextPrevChild(bool next) {
    if (hasFocus()) {
        m_keyboardDriven = true;
        if (focusBlock(next)) return true;
    }
    // Handing the keyboard on, the enclosing view would scroll to show the whole grid again.
    QAbstractScrollArea *area = scrollArea();
    const int kept = area ? area->verticalScrollBar()->value() : 0;
    const bool moved = KitWidget::focusNextPrevChild(next);
    if (area) area->verticalScrollBar()->setValue(kept);
    return moved;
}

void DaysTimeGrid::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    // Arriving by Tab starts at the first block in view, and by Shift+Tab at the last. The old key
    // is cleared first, or the walk would go on from the block focused earlier. Focus gained by a
    // click selects no block.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        m_keyboardDriven = true;
        setFocusedKey({});
        focusBlock(event->reason() == Qt::TabFocusReason);
    }
}

void DaysTimeGrid::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    // The key is kept, but the ring is drawn just while the grid has the focus, so this repaint
    // erases it.
    updateGrid(rectOfKey(m_focusedKey).adjusted(-3, -3, 3, 3));
}

// Gives the keyboard the same sequence as a click: press and release follow each other at once to
// show the highlight, and the block opens after the tap delay. The timer holds a copy of the
// block, as the layouts may change meanwhile.
void DaysTimeGrid::openWithHighlight(const Block &block) {
    if (m_feedback->isPressed()) clearHighlight();
    m_highlightedKey = block.key;
    m_feedback->press();
    m_feedback->release();
    m_open = m_clock.singleShot(kTapDelay, this, [this, block] {
        if (m_callbacks.onOpen) m_callbacks.onOpen(block.activity, block.day);
    });
}

void DaysTimeGrid::leaveEvent(QEvent *event) {
    KitWidget::leaveEvent(event);
    // While a button is held the hovered block is kept, because releasing the completion button
    // looks it up by this key.
    if (m_press == PressKind::none) setHovered({});
}

void DaysTimeGrid::setHovered(const QString &key) {
    if (key == m_hoveredKey) return;
    updateGrid(rectOfKey(m_hoveredKey));
    m_hoveredKey = key;
    updateGrid(rectOfKey(m_hoveredKey));
}

void DaysTimeGrid::updateFading(const QString &key) {
    // A moving block has its glow repainted where it is now; the loop then finds the same key
    // among the laid out blocks.
    if (m_moving && m_moving->key == key) updateMoving(shownRect(*m_moving));
    for (const DayLayout &layout : m_layouts)
        for (const Block &b : layout.blocks)
            if (b.key == key) return updateGrid(shownRect(b));
}

void DaysTimeGrid::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    m_layouts.clear();
}

void DaysTimeGrid::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    watchScroll();
}

void DaysTimeGrid::environmentChanged() {
    KitWidget::environmentChanged();
    // Blocks store colours taken from the theme, so a new look needs new layouts even at the same
    // width.
    m_layouts.clear();
    setFixedHeight(sizeHint().height());
    watchScroll();
}

// --- painting --------------------------------------------------------------------------------

void DaysTimeGrid::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const AppColors &c = colors();
    const double s = scale();
    painter.fillRect(event->rect(), c.background);
    // Read once per painting, so that paintBlock() can skip the opacity lookup for blocks at rest.
    m_opacitiesAtRest = !m_opacities.isRunning();
    m_paintedVisibleTop = visibleTop();
    painter.scale(s, s);
    const double width = this->width() / s;
    // One pixel more on each side makes up for rounding when the dirty area is divided by the
    // scale.
    const QRectF dirty = QRectF(event->rect()).adjusted(-1, -1, 1, 1);
    const QRectF dirtyLogical(dirty.topLeft() / s, dirty.size() / s);
    if (dirtyLogical.top() < kHeaderHeight) paintHeader(painter, width);

    painter.translate(DaysGridMath::kPadding, kHeaderHeight + DaysGridMath::kPadding);
    const QRectF area =
        dirtyLogical.translated(-DaysGridMath::kPadding, -(kHeaderHeight + DaysGridMath::kPadding));
    paintLines(painter, width - 2 * DaysGridMath::kPadding, area);

    // Day separators, over the dirty rows only (edges moved outside them change no pixel).
    const double top = std::max(0.0, area.top() - 2);
    const double height = std::min(DaysGridMath::kDayHeight, area.bottom() + 2) - top;
    if (m_count > 1 && height > 0) {
        const double dw = dayWidth();
        QColor line = c.border;
        for (int i = 1; i < m_count; ++i) {
            const double x = i * dw + DaysGridMath::kTimeColumn;
            if (m_isDesktop) {
                line.setAlphaF(c.border.alphaF() * 0.4);
                BandedFill::fillRect(painter, QRectF(x, top, 0.5, height), line);
            } else {
                // Device pixels per unit. The separator is rounded to a whole device pixel and
                // made 1 / r wide, so it stays one sharp pixel at any scale; the padding is added
                // before rounding because the painter is already moved by it.
                const double r = devicePixelRatioF() * s;
                const double tx = DaysGridMath::kPadding;
                const double snapped = std::round((x + tx) * r) / r - tx;
                line.setAlphaF(c.border.alphaF() * 0.6);
                BandedFill::fillRect(painter, QRectF(snapped, top, 1 / r, height), line);
            }
        }
    }

    for (int index = 0; index < m_count; ++index) {
        const double left = DaysGridMath::kTimeColumn + index * dayWidth();
        if (left > area.right() || left + dayWidth() < area.left() - dayWidth()) continue;
        const DayLayout &layout = layoutOf(index);
        const auto begin =
            std::lower_bound(layout.blocks.begin(), layout.blocks.end(), area.top() - layout.tallest,
                             [](const Block &b, double y) { return b.rect.top() < y; });
        for (auto it = begin; it != layout.blocks.end() && it->rect.top() <= area.bottom(); ++it) {
            const bool moving = m_moving && m_moving->key == it->key;
            const bool resizing = m_resizing && m_resizing->key == it->key;
            // The dragged block is left out here and painted last, so that it lies over the other
            // blocks, the now line and the focus ring.
            if (moving) continue;
            const QRectF rect = shownRect(*it);
            if (!rect.intersects(area)) continue;
            paintBlock(painter, c, *it, rect, false, resizing);
        }
    }

    if (const auto row = nowRow()) NowLineHorizontal::paint(painter, *row, c.accentOrange, m_pulse.value());
    // The ring needs both the focus and recent keyboard use, so clicking a block does not show
    // one. It is also left out for a block being dragged, whose resting place is empty.
    if (const Block *focused = hasFocus() && m_keyboardDriven ? blockOfKey(m_focusedKey) : nullptr;
        focused && (!m_moving || m_moving->key != focused->key)) {
        const QRectF rect = shownRect(*focused);
        const QRectF card(rect.left(), rect.top(), rect.width(), std::max(0.0, rect.height() - kCardGap));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.accentOrange, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(-2, -2, 2, 2), kCardRadius + 2, kCardRadius + 2);
        painter.restore();
    }
    if (m_moving) paintBlock(painter, c, *m_moving, shownRect(*m_moving), true, false);
}

void DaysTimeGrid::paintHeader(QPainter &painter, double width) {
    const AppColors &c = colors();
    const double dw = dayWidth();
    Q_UNUSED(width);
    static const QFont weekday = TextStyle{.size = 10, .weight = 600, .letterSpacing = 0.5}.font();
    const QFont number = theme().text.titleSmall.withWeight(700).font();
    for (int i = 0; i < m_count; ++i) {
        const QDate day = m_first.addDays(i);
        const bool today = day == m_now.date();
        const double left = DaysGridMath::kPadding + DaysGridMath::kTimeColumn + i * dw;
        painter.setFont(weekday);
        painter.setPen(today ? c.accentPurple : c.textTertiary);
        painter.drawText(QRectF(left, 6, dw, 14), Qt::AlignHCenter | Qt::AlignVCenter,
                         locale().toString(day, QStringLiteral("ddd")).toUpper());
        // A box of 26 by 26 centred in the column; the number is drawn in it on each day, the
        // filled circle on today alone.
        const QRectF box(left + dw / 2 - 13, 22, 26, 26);
        if (today) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.accentPurple);
            painter.drawEllipse(box);
            painter.restore();
        }
        painter.setFont(number);
        painter.setPen(today ? QColor(Qt::white) : c.textPrimary);
        painter.drawText(box, Qt::AlignCenter, QString::number(day.day()));
    }
}

void DaysTimeGrid::paintLines(QPainter &painter, double boxWidth, const QRectF &area) {
    const AppColors &c = colors();
    const double r = devicePixelRatioF() * scale();
    // The painter is translated by the padding; lines snap to device pixels at that translation.
    const double tx = DaysGridMath::kPadding;
    const double ty = kHeaderHeight + DaysGridMath::kPadding;
    QColor minor = c.border;
    minor.setAlphaF(c.border.alphaF() * 0.6);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // There are 25 lines, one for each hour and one that closes the day. Each third hour gets the
    // stronger colour, but not the two outer lines.
    for (int i = 0; i <= 24; ++i) {
        const bool major = i > 0 && i < 24 && i % 3 == 0;
        const double y = std::round((i * DaysGridMath::kHourHeight + ty) * r) / r - ty;
        painter.fillRect(QRectF(DaysGridMath::kTimeColumn, y, boxWidth - DaysGridMath::kTimeColumn, 1 / r),
                         major ? c.border : minor);
    }
    // The padding is added for rounding and taken off again. With r = 1.125 the line's 60 units
    // are 67.5 device pixels, rounded to 68, so it is drawn at 40.44 and not at 40.
    const double x = std::round((DaysGridMath::kTimeColumn + tx) * r) / r - tx;
    BandedFill::fillRect(painter, QRectF(x, 0, 1 / r, DaysGridMath::kDayHeight), minor);

    static const QFont emphasised = TextStyle{.size = 11, .weight = 600}.font();
    static const QFont plain = TextStyle{.size = 10, .weight = 400}.font();
    for (int h = 0; h < 24; ++h) {
        // Only the labels the repaint reaches (with room for ink past the box) are laid out.
        const QRectF box(0, h * DaysGridMath::kHourHeight - 8, 36, 16);
        if (!box.adjusted(-8, -8, 8, 8).intersects(area)) continue;
        const bool strong = h % 3 == 0 && h > 0;
        painter.setFont(strong ? emphasised : plain);
        painter.setPen(strong ? c.textSecondary : c.textTertiary);
        TabularText::draw(painter, box, Qt::AlignRight | Qt::AlignTop,
                          hourAxisLabel(m_timeFormat, h, locale().name()));
    }
}

void DaysTimeGrid::paintBlock(QPainter &painter, const AppColors &c, const Block &block, const QRectF &rect,
                              bool moving, bool resizing) {
    const Activity &a = block.activity;
    const QColor &color = block.color;
    // Worked out once per block and minute; a scroll step only repaints.
    if (block.pastStamp != m_nowStamp) {
        block.past = isActivityPast(a, block.day, m_now);
        block.pastStamp = m_nowStamp;
    }
    // A running gesture outranks the past, so an ended block that is being moved is drawn at 0.88
    // and not at 0.38.
    const double target = moving || resizing ? kMovingOpacity : block.past ? kPastOpacity : 1.0;
    double opacity = target;
    // A lookup is needed while a fade runs, when this block's target has changed, or when the
    // revision differs from the one last seen. Otherwise the block rests at its target, and
    // scrolling over many blocks costs no lookups.
    if (!m_opacitiesAtRest || block.opacityTarget != target ||
        block.opacityRevision != m_opacities.revision()) {
        opacity = m_opacities.value(block.key, target);
        block.opacityTarget = target;
        block.opacityRevision = m_opacities.revision();
    }
    const bool hovered = m_isDesktop && block.key == m_hoveredKey;
    // Asked for blocks that are not resized too, with a target of 0, which lets the bar fade out
    // after the resize has ended.
    const double bar = m_barFades.value(block.key, resizing ? 1 : 0);
    const double button =
        m_isDesktop ? m_buttonFades.value(block.key, hovered && !moving && !resizing ? 1 : 0) : 0;
    const QRectF card(rect.left(), rect.top(), rect.width(), std::max(0.0, rect.height() - kCardGap));
    QColor fill = c.softFill(color);
    // The fades must be at 0 as well, or a narrow block would lose its resize bar or button in the
    // middle of a fade.
    if (card.width() < kTextMinimumWidth && bar == 0 && button == 0) {
        // A sliver of a crowded day: no corners, text or button to draw.
        fill.setAlphaF(fill.alphaF() * opacity);
        BandedFill::fillRect(painter, card, fill);
        return;
    }
    painter.save();
    painter.setOpacity(opacity);
    // Lifted off the grid: the glow of its colour under it.
    if (moving) AppShadows::paint(painter, card, kCardRadius, AppShadows::dragGlow(color));
    // Narrower than two corner radii, 16 units, a card has no room for both corners and is filled
    // as a plain rectangle.
    if (card.width() < 2 * kCardRadius) {
        BandedFill::fillRect(painter, card, fill);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        BandedFill::drawRoundedRect(painter, card, kCardRadius, kCardRadius);
    }
    const bool many = m_count > 1;
    const double padLeft = 8;
    const double padRight = many ? 12 : 20;
    const double padY = many ? 4 : 8;
    // Narrower than its padding, a card has no room for text.
    if (card.width() > padLeft + padRight && card.height() >= 16) {
        QRectF content = card.adjusted(padLeft, padY, -padRight, -padY);
        static const QFont titleMany = TextStyle{.size = 12, .weight = 700, .letterSpacing = -0.3}.font();
        static const QFont titleOne = TextStyle{.size = 14, .weight = 700, .letterSpacing = -0.3}.font();
        static const QFont timeMany = TextStyle{.size = 10, .weight = 500}.font();
        static const QFont timeOne = TextStyle{.size = 12, .weight = 500}.font();
        painter.setClipRect(card);
        painter.setFont(many ? titleMany : titleOne);
        painter.setPen(c.textPrimary);
        const QFontMetricsF titleMetrics(painter.font());
        // A card that starts above the visible part keeps its title at that part's top, as far
        // down as the card reaches.
        const double held =
            std::min(m_paintedVisibleTop - card.top(), card.height() - 2 * padY - titleMetrics.height());
        if (held > 0) content.setTop(content.top() + held);
        // Titles come from peers too: always plain text.
        painter.drawText(QRectF(content.left(), content.top(), content.width(), titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, a.title());
        // The start can be read without a check because the lists of shown days keep timed
        // activities alone.
        QString time = timeText(*a.dueTime());
        if (a.endTime()) time += u'\u2013' + timeText(*a.endTime());
        painter.setFont(many ? timeMany : timeOne);
        painter.setPen(c.textSecondary);
        const QFontMetricsF timeMetrics(painter.font());
        const double timeTop = content.top() + titleMetrics.height();
        // The time is left out when its line would pass the card's bottom, which happens when a
        // held title has been pushed far down.
        if (timeTop + timeMetrics.height() <= card.bottom()) {
            painter.drawText(QRectF(content.left(), timeTop, content.width(), timeMetrics.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             timeMetrics.elidedText(time, Qt::ElideRight, content.width()));
        }
        painter.setClipping(false);
    }
    if (block.key == m_highlightedKey && m_feedback->isPressed()) {
        // The highlight is laid out in window pixels.
        const QRectF onWindow = painter.transform().mapRect(card);
        painter.save();
        painter.resetTransform();
        m_feedback->paint(painter, onWindow, this);
        painter.restore();
    }
    if (bar > 0) {
        // Replaces the block's own opacity, so the bar shows at its full fade value even on a
        // dimmed block.
        painter.setOpacity(bar);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.accentPurple);
        const double stripTop = (m_isDesktop ? rect.bottom() : card.bottom()) - kResizeStrip;
        painter.drawRoundedRect(QRectF(rect.center().x() - kResizeBarWidth / 2,
                                       stripTop + (kResizeStrip - kResizeBarHeight) / 2, kResizeBarWidth,
                                       kResizeBarHeight),
                                2, 2);
    }
    if (button > 0) {
        painter.setOpacity(button);
        painter.setRenderHint(QPainter::Antialiasing);
        // The same place that completionButton() gives for a block at rest. The two have to change
        // together, or clicks would miss the button as drawn.
        const QRectF button(rect.right() - kButtonInset - kButton, rect.top() + kButtonInset, kButton,
                            kButton);
        painter.setBrush(faded(Qt::white, FadeLevel::tint));
        painter.setPen(QPen(faded(Qt::white, FadeLevel::half), 1.5));
        painter.drawEllipse(button.adjusted(0.75, 0.75, -0.75, -0.75));
        IconFonts::paint(painter, button, AppIcons::kCheckRounded, faded(Qt::white, FadeLevel::heavy), 12);
    }
    painter.restore();
}
