/*
 * Shows one day's timed activities as a vertical list of rows with gaps between them and a now
 * line, and handles mouse, wheel and keyboard. setInputs resolves and sorts the activities, layout
 * turns the rows that are not folded away into m_items, and position gives every item its y, from
 * which painting and hit-testing read. Rows that leave may stay in m_items while they shrink, but
 * m_rowIndex leaves them out, so input and selection pass them by. Painters are cached by id, and
 * user actions go out through m_callbacks.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_column.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "features/activities/presentation/widgets/activities_page/swipe_to_complete_card.h"
#include "features/activities/presentation/widgets/activities_page/timeline/components/now_line_horizontal.h"
#include "features/activities/presentation/widgets/activities_page/timeline/components/time_gap_indicator.h"
#include "features/activities/presentation/widgets/activities_page/timeline/components/timeline_activity_row.h"
#include "features/activities/presentation/widgets/activities_page/timeline/layout_metrics.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/app_icon.h"
#include "shared/utils/easing.h"
#include "shared/utils/hairline.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QWheelEvent>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

constexpr AppIcon kDaySymbol = AppIcon::symbol(0xF157);
constexpr AppIcon kNightSymbol = AppIcon::symbol(0xF159);
constexpr double kSymbolGlyph = 14;
constexpr double kEmptyPadding = 40;
// These offsets place the now line's dot against m_nowTop. paintEvent and nowPulseRectAt both use
// them and have to agree, or the pulse would repaint a spot beside the dot.
constexpr double kNowBoxTop = 4;
constexpr double kNowLineLeft = 24.5;
constexpr double kNowLineTop = 6;
// Taken off a row's width for the now line's estimate of its card: 4 px before the card, 40 px of
// the card's own, and 24 px more beside a parent's indicator.
constexpr double kEstimateCardLead = 4 + 40;
constexpr double kEstimateIndicator = 24;

// A row and the gap after it carry the same activity id; the prefixes keep their keys apart.
const QString kRowPrefix = QStringLiteral("row-");
const QString kGapPrefix = QStringLiteral("gap-");

// Local time with the seconds dropped: 09:30:59 gives 9 * 60 + 30 = 570.
int minuteOfDay(const QDateTime &moment) {
    const QTime time = localTimeOfDay(moment);
    return time.hour() * 60 + time.minute();
}

} // namespace

TimelineColumn::TimelineColumn(Callbacks callbacks, QWidget *parent)
    : KitWidget(parent), m_callbacks(std::move(callbacks)), m_texts(l10n()) {
    setObjectName(QStringLiteral("TimelineColumn"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The tap arrives some time after the release, so the row is looked up again by id, as it may
    // have left in between. The id is cleared before the callback, so nothing the callback does
    // meets a stale press.
    m_feedback = new InstantPressedFeedback(
        InstantPressedFeedback::Options{
            .onTap =
                [this] {
                    if (!m_pressedId) return;
                    const int index = itemIndexOf(*m_pressedId);
                    m_pressedId.reset();
                    if (index < 0 || !m_callbacks.open) return;
                    const Activity activity = acting(m_items[size_t(index)]);
                    m_callbacks.open(activity, m_day);
                },
            .borderRadius = 24,
        },
        this);
    connect(m_feedback, &InstantPressedFeedback::pressedChanged, this, [this] {
        if (m_pressedId) updateRow(*m_pressedId);
    });
    // Each pulse frame repaints only the dot and its glow. The pulse stops itself once the line is
    // gone or the widget is hidden; runPulse starts it again from placeNowLine and showEvent.
    connect(&m_pulse, &SteppedPulse::frame, this, [this] {
        if (!m_nowTop || !isVisible()) {
            m_pulse.stop();
            return;
        }
        update(nowPulseRect().toAlignedRect());
    });
}

TimelineColumn::~TimelineColumn() = default;

// Keeps the activities that have a due time and are not completed for this day, sorted by start
// minute, then by creation time. Entries equal in both keep the order of the input, since the sort
// is stable. Each row holds the activity as placed on this day beside the one it came from.
QList<TimelineColumn::VisibleRow> TimelineColumn::resolveVisibleActivities(const QList<Activity> &activities,
                                                                           QDate day) {
    struct Keyed {
        int minute;
        qint64 created;
        VisibleRow row;
    };
    std::vector<Keyed> keyed;
    for (const Activity &activity : activities) {
        if (!activity.dueTime() || activity.status() == ActivityStatus::completed) continue;
        if (ActivityCompletion::isActivityCompleted(activity, day)) continue;
        Activity placed = activity;
        // One that runs over from an earlier day sits at its end time on this day: begun yesterday
        // at 22:00 and ending at 01:30, it sorts at minute 90. Without an end time it keeps its
        // own due time.
        if (ActivityDateRange::continuedBefore(activity, day) && activity.endTime())
            placed = activity.copyWith(
                {.dueTime = localDateTime(day, localTimeOfDay(*activity.endTime())), .resetEndTime = true});
        keyed.push_back({minuteOfDay(*placed.dueTime()), placed.createdAt().toMSecsSinceEpoch(),
                         VisibleRow{placed, activity}});
    }
    std::ranges::stable_sort(keyed, [](const Keyed &a, const Keyed &b) {
        return a.minute != b.minute ? a.minute < b.minute : a.created < b.created;
    });
    QList<VisibleRow> rows;
    rows.reserve(qsizetype(keyed.size()));
    for (Keyed &entry : keyed)
        rows << std::move(entry.row);
    return rows;
}

// Climbs the chain of parents and answers true at the first folded one, so folding a grandparent
// hides the grandchildren even while their direct parent is unfolded. A parent without an entry in
// expanded counts as folded. If a parent is not among the visible rows, the climb ends and the row
// shows, as there is no row to unfold it from.
bool TimelineColumn::isFoldedAway(const Activity &activity, const QHash<QString, Activity> &visibleById,
                                  const QHash<QString, bool> &expanded) {
    QSet<QString> seen{activity.id()};
    std::optional<QString> parent = activity.parentActivityId();
    while (parent && !parent->isEmpty()) {
        // Parent ids that form a loop could keep the climb going for ever; meeting an id twice
        // ends it with the row shown.
        if (seen.contains(*parent)) return false;
        seen.insert(*parent);
        const auto found = visibleById.constFind(*parent);
        if (found == visibleById.cend()) return false;
        if (!expanded.value(*parent, false)) return true;
        parent = found->parentActivityId();
    }
    return false;
}

void TimelineColumn::setInputs(const QList<Activity> &activities, QDate day, const QDateTime &now) {
    // Copies of a QList share one buffer until one of them is changed, so an equal pointer and
    // size mean unchanged contents without comparing them. An equal list in another buffer takes
    // the full path, which costs time but gives the same rows.
    const bool same = m_hasInputs && activities.constData() == m_activities.constData() &&
                      activities.size() == m_activities.size() && day == m_day;
    m_now = now;
    if (same) {
        // Progress follows the clock, heights do not: only rows whose fill moved are drawn again.
        for (auto it = m_painters.begin(); it != m_painters.end();) {
            const int index = itemIndexOf(it.key());
            const std::optional<double> progress =
                index < 0 || !m_now.isValid()
                    ? std::nullopt
                    : ActivityDateRange::elapsedFraction(m_visible[m_items[size_t(index)].row].placed, m_day,
                                                         m_now);
            // Looks only at painters already cached; a row not painted yet picks up the clock in
            // makeRow. Painters whose row is gone or whose progress changed are dropped, and the
            // next paint builds what it needs anew.
            if (index >= 0 && progress == (*it)->progress()) {
                ++it;
                continue;
            }
            // Copied first, because the key lives in the entry that erase destroys.
            const QString id = it.key();
            it = m_painters.erase(it);
            updateRow(id);
        }
        placeNowLine();
        return;
    }
    // Rows shrink away only while the day stays the same; those of another day are replaced at
    // once.
    const bool animate = m_hasInputs && day == m_day;
    // The unfolded state belongs to the day it was shown on, so another day starts with all
    // parents folded.
    if (day != m_day) {
        m_expanded.clear();
        m_foldFades.clear();
    }
    m_activities = activities;
    m_day = day;
    m_hasInputs = true;
    rebuild(animate);
}

void TimelineColumn::setTimeFormatter(std::function<QString(const QDateTime &)> format) {
    m_formatTime = std::move(format);
    layout();
}

// The lookups are filled before layout, which reads them. Titles come from the whole list, not
// only the visible rows, so a child can name a parent that has no row here.
void TimelineColumn::rebuild(bool animate) {
    m_visible = resolveVisibleActivities(m_activities, m_day);
    m_visibleById.clear();
    m_visibleById.reserve(m_visible.size());
    for (const VisibleRow &row : std::as_const(m_visible))
        m_visibleById.insert(row.placed.id(), row.placed);
    m_children = LayoutMetrics::buildChildrenMap(m_activities);
    m_titles.clear();
    for (const Activity &activity : std::as_const(m_activities))
        m_titles.insert(activity.id(), activity.title());
    layout(animate);
}

// Carries plain pointers to the theme and the texts, so a painter must not outlive them.
// environmentChanged and retranslate therefore lay out again, which empties the painter cache.
ActivityCardEnvironment TimelineColumn::cardEnvironment() const {
    return ActivityCardEnvironment{.theme = &theme(),
                                   .texts = m_texts.get(),
                                   .scale = scale(),
                                   .sizeClass = sizeClass(),
                                   .locale = locale().name(),
                                   .formatTime = m_formatTime};
}

// row is an index into m_visible, not into m_items. Progress stays unset while the clock is
// invalid.
std::unique_ptr<TimelineActivityRow> TimelineColumn::makeRow(int row) const {
    const VisibleRow &visible = m_visible[row];
    const Activity &placed = visible.placed;
    TimelineActivityRow::Options options{.activity = placed,
                                         .day = m_day,
                                         .isDark = theme().isDark,
                                         .childCount = childCount(placed.id()),
                                         .expanded = isExpanded(placed.id()),
                                         .pageBackground = colors().background,
                                         .axis = withAlpha(colors().separator(), Hairline::kAlphaSubtle)};
    if (placed.parentActivityId() && m_titles.contains(*placed.parentActivityId()))
        options.parentTitle = m_titles.value(*placed.parentActivityId());
    if (m_now.isValid()) options.progress = ActivityDateRange::elapsedFraction(placed, m_day, m_now);
    return std::make_unique<TimelineActivityRow>(std::move(options), cardEnvironment());
}

// Builds the painter on first use and keeps it until layout clears the cache or setInputs drops it
// for new progress. The hash holds shared pointers, so a reference to one row survives the
// insertion of others.
const TimelineActivityRow &TimelineColumn::rowPainter(const Item &item) const {
    const QString id = idOf(item);
    auto found = m_painters.constFind(id);
    if (found == m_painters.cend())
        found = m_painters.insert(id, std::shared_ptr<const TimelineActivityRow>(makeRow(item.row)));
    return **found;
}

// Rebuilds m_items from m_visible: measures each row that is not folded away, puts a gap between
// neighbours and, when animating, works departed rows back in so they can shrink. The painter
// cache is emptied on the way, which is how a change of theme, scale or texts reaches the rows.
// Without animate, rows that were still shrinking vanish.
void TimelineColumn::layout(bool animate) {
    std::vector<Item> previous = std::move(m_items);
    auto oldPainters = std::move(m_painters);
    m_items.clear();
    m_painters.clear();
    const double rowWidth = std::max(0.0, width() - px(kPadLeft + kPadRight));
    // The text width the now line's estimates assume: the row less its time column, the
    // indicator of a parent and the card's own margins.
    const double estimateWidth =
        width() / scale() - kPadLeft - kPadRight - TimelineActivityRow::kTimeColumn - kEstimateCardLead;
    double estimatedY = 0;
    std::optional<int> before;
    // Rows without a description measure the same per shape, so a long day measures a few cards.
    QHash<int, double> plainHeights;
    for (int i = 0; i < m_visible.size(); ++i) {
        const Activity &placed = m_visible[i].placed;
        if (isFoldedAway(placed, m_visibleById, m_expanded)) continue;
        // Gaps lie between rows that are shown: with a folded child in between, the gap runs from
        // the parent to the next visible row. It takes its key from the earlier row.
        if (before) {
            const Activity &earlier = m_visible[*before].placed;
            const int minutes = LayoutMetrics::gapMinutesBetween(earlier, placed);
            const double gap = minutes > TimeGapIndicator::kSpacerUpTo ? TimeGapIndicator::kHeight
                                                                       : TimeGapIndicator::kSpacerHeight;
            m_items.push_back(Item{.isGap = true,
                                   .key = kGapPrefix + earlier.id(),
                                   .id = earlier.id(),
                                   .row = *before,
                                   .height = px(gap),
                                   .gapMinutes = minutes});
            estimatedY += gap;
        }
        const bool parent = childCount(placed.id()) > 0;
        double height = 0;
        if (placed.description().isEmpty()) {
            // Three bits name the shape: 1 for a parent, 2 for a minimum height over 54, 4 for a
            // known parent title. A parent that is itself a titled child has shape 1 + 4 = 5, or 7
            // when tall. The first row of a shape is measured and the others reuse its height. A
            // description takes space by its own text, so those rows are measured one by one.
            const int shape =
                (parent ? 1 : 0) | (ActivityCard::minimumHeight(placed) > 54 ? 2 : 0) |
                (placed.parentActivityId() && m_titles.contains(*placed.parentActivityId()) ? 4 : 0);
            auto found = plainHeights.constFind(shape);
            if (found == plainHeights.cend())
                found = plainHeights.insert(shape, makeRow(i)->heightFor(rowWidth));
            height = *found;
        } else {
            height = makeRow(i)->heightFor(rowWidth);
        }
        const double estimated =
            LayoutMetrics::calcCardHeight(placed, estimateWidth - (parent ? kEstimateIndicator : 0));
        m_items.push_back(Item{.key = kRowPrefix + placed.id(),
                               .id = placed.id(),
                               .row = i,
                               .height = height,
                               .estimatedTop = estimatedY,
                               .estimatedHeight = estimated});
        estimatedY += estimated;
        before = i;
    }
    // Rows that left shrink away where they were; at most two at a time, the rest go at once.
    if (animate) {
        QHash<QString, int> nextIndex;
        for (int i = 0; i < int(m_items.size()); ++i)
            nextIndex.insert(m_items[size_t(i)].key, i);
        // Rows already shrinking count against the limit of two, unless they are back in the new
        // list.
        int running = 0;
        for (const Item &item : previous)
            if (item.collapse && !nextIndex.contains(item.key)) ++running;
        std::vector<std::pair<int, Item>> leavers;
        // Index in the new list just after the last survivor, which is where a leaver belongs.
        // Going from A, B, C to A, C: A sets it to 1, so B is put back at 1, between them.
        int anchor = 0;
        for (Item &item : previous) {
            // A row that comes back while shrinking is found here too; its old item and controller
            // are dropped, and it stands at full height.
            if (const auto found = nextIndex.constFind(item.key); found != nextIndex.cend()) {
                anchor = *found + 1;
                continue;
            }
            if (item.isGap) continue;
            if (!item.collapse) {
                if (running >= 2 || item.height <= 0) continue;
                ++running;
                // The row index of a leaver no longer fits the new m_visible, so its last painter
                // has to serve until the end. It is null when the row was never painted; paintRow
                // then draws nothing, while the space still closes.
                item.frozen = oldPainters.value(item.id);
                auto controller = std::make_shared<AnimationController>(kCollapse);
                const QString key = item.key;
                connect(controller.get(), &AnimationController::ticked, this, [this] {
                    position();
                    update();
                });
                // Looks the item up by key, since indexes shift with each layout. An item without
                // a collapse is a row that has come back, and it is left alone.
                connect(controller.get(), &AnimationController::finished, this, [this, key] {
                    const auto it = std::ranges::find(m_items, key, &Item::key);
                    if (it == m_items.end() || !it->collapse) return;
                    // The controller emitting this must outlive the call.
                    auto keepAlive = it->collapse;
                    m_items.erase(it);
                    reindex();
                    position();
                    update();
                    QMetaObject::invokeMethod(
                        this, [keepAlive] {}, Qt::QueuedConnection);
                });
                item.collapse = controller;
                controller->forward();
            }
            leavers.emplace_back(anchor, std::move(item));
        }
        // Inserting from the back keeps the smaller anchors valid: with leavers at 1 and 3,
        // placing 3 first leaves 1 untouched. Leavers that share an anchor keep their old order
        // the same way.
        for (auto it = leavers.rbegin(); it != leavers.rend(); ++it)
            m_items.insert(m_items.begin() + std::min<int>(it->first, int(m_items.size())),
                           std::move(it->second));
    }
    // The index has to be fresh before the selection and the swipes are checked against it. A
    // selected row that left or was folded away loses the selection.
    reindex();
    if (m_currentId && !m_rowIndex.contains(*m_currentId)) m_currentId.reset();
    position();
    dropIdleSwipes();
    update();
}

double TimelineColumn::presenceOf(const Item &item) {
    return item.collapse ? 1 - Easing::kEaseInOutCubic(item.collapse->value()) : 1;
}

// Must run after each change to the order or number of m_items, as itemIndexOf trusts the stored
// positions. Gaps and shrinking rows are left out, so asking for a shrinking row gives -1.
void TimelineColumn::reindex() {
    m_rowIndex.clear();
    for (int i = 0; i < int(m_items.size()); ++i) {
        const Item &item = m_items[size_t(i)];
        if (!item.isGap && !item.collapse) m_rowIndex.insert(item.id, i);
    }
}

// Runs on each frame of a shrinking row, so it restacks the items without measuring them again. An
// 80 px row with presence 0.25 takes up 20 px, and what follows moves up by the other 60.
void TimelineColumn::position() {
    double y = px(kHeader + kPadTop);
    for (Item &item : m_items) {
        item.y = y;
        y += item.height * presenceOf(item);
    }
    m_contentBottom = y;
    const double before = m_height;
    if (m_items.empty()) {
        const double text = theme().text.bodyLarge.lineHeightPx(scale());
        m_height = px(kHeader) + 2 * px(kEmptyPadding) + text;
    } else {
        // Leaves room for the link and the night symbol below the last row even when the padding
        // alone is smaller.
        m_height = y + std::max(px(kPadBottom), px(kSymbolLink + kSymbol) + px(2));
    }
    placeNowLine();
    if (m_height != before) updateGeometry();
}

bool TimelineColumn::isCollapsing(const QString &key) const {
    const auto it = std::ranges::find(m_items, key, &Item::key);
    return it != m_items.end() && it->collapse != nullptr;
}

void TimelineColumn::placeNowLine() {
    const std::optional<double> before = m_nowTop;
    m_nowTop.reset();
    if (m_now.isValid() && m_now.date() == m_day && !m_items.empty()) {
        // The line depends only on the last row started by now and the one after it; handing the
        // placement just those two keeps the minute tick from hashing the whole day.
        const int nowMinute = minuteOfDay(m_now);
        const Item *row = nullptr;
        const Item *next = nullptr;
        // The first row that is not shrinking is taken even when it starts after now. With rows at
        // 09:00, 09:30 and 11:00 and now 10:00, row ends at 09:30 and next is 11:00. Stopping at
        // the first later row relies on m_items being in time order.
        for (const Item &item : m_items) {
            if (item.isGap || item.collapse) continue;
            if (row && minuteOfDay(m_visible[item.row].placed.dueTime().value_or(QDateTime())) > nowMinute) {
                next = &item;
                break;
            }
            row = &item;
        }
        // The line goes by the rows' estimated tops and heights, not by the painted rows.
        QHash<QString, double> tops;
        QHash<QString, double> heights;
        QList<Activity> shown;
        for (const Item *item : {row, next}) {
            if (!item) continue;
            const Activity &placed = m_visible[item->row].placed;
            tops.insert(placed.id(), px(kHeader + kPadTop + item->estimatedTop));
            heights.insert(placed.id(), px(item->estimatedHeight));
            shown << placed;
        }
        m_nowTop = LayoutMetrics::calcNowLinePosition(tops, heights, nowMinute, shown);
    }
    if (before != m_nowTop) {
        if (before) update(nowBandAt(*before).toAlignedRect());
        if (m_nowTop) update(nowBand().toAlignedRect());
    }
    runPulse();
}

void TimelineColumn::runPulse() {
    if (m_nowTop && isVisible()) m_pulse.start();
}

QRectF TimelineColumn::nowBand() const {
    if (!m_nowTop) return {};
    return nowBandAt(*m_nowTop);
}

QRectF TimelineColumn::nowBandAt(double top) const {
    // The dot's glow reaches past the band.
    return QRectF(0, top, width(), px(kNowBand)).united(nowPulseRectAt(top));
}

QRectF TimelineColumn::nowPulseRect() const {
    if (!m_nowTop) return {};
    return nowPulseRectAt(*m_nowTop);
}

// The glow is worked out around a dot at the origin in unscaled units, then scaled and moved, just
// as paintEvent translates and scales before it draws the line.
QRectF TimelineColumn::nowPulseRectAt(double top) const {
    const double s = scale();
    const QRectF glow = NowLineHorizontal::pulseRect(QRectF(0, 0, 1, NowLineHorizontal::kDot));
    const QPointF origin(px(kPadLeft + kNowLineLeft), top + px(kNowBoxTop + kNowLineTop));
    return QRectF(origin + glow.topLeft() * s, glow.size() * s);
}

QSize TimelineColumn::sizeHint() const {
    return QSize(ipx(360), int(std::ceil(m_height)));
}

// Full height even for a shrinking row; paintRow clips it to the part still shown.
QRectF TimelineColumn::rowRect(const Item &item) const {
    return QRectF(px(kPadLeft), item.y, std::max(0.0, width() - px(kPadLeft + kPadRight)), item.height);
}

// Searches by y, which position leaves ascending. With items at 40, 100 and 160, a point at 120
// finds 160 as the first one below it and steps back to the item at 100. Gaps, shrinking rows and
// the space under the last row give -1.
int TimelineColumn::itemAt(QPointF point) const {
    const auto it = std::ranges::upper_bound(m_items, point.y(), {}, [](const Item &item) { return item.y; });
    if (it == m_items.begin()) return -1;
    const int index = int(std::distance(m_items.begin(), it)) - 1;
    const Item &item = m_items[size_t(index)];
    if (item.isGap || item.collapse || point.y() >= item.y + item.height) return -1;
    return index;
}

int TimelineColumn::itemIndexOf(const QString &activityId) const {
    return m_rowIndex.value(activityId, -1);
}

QStringList TimelineColumn::itemKeys() const {
    QStringList keys;
    for (const Item &item : m_items)
        keys << item.key;
    return keys;
}

// Goes by item key, so unlike cardRect and rowTop it also finds gaps and shrinking rows.
QRectF TimelineColumn::itemRect(const QString &key) const {
    for (const Item &item : m_items)
        if (item.key == key) return rowRect(item);
    return {};
}

QRectF TimelineColumn::cardRect(const QString &activityId) const {
    const int index = itemIndexOf(activityId);
    if (index < 0) return {};
    const Item &item = m_items[size_t(index)];
    return rowPainter(item).cardRect(rowRect(item));
}

std::optional<double> TimelineColumn::rowTop(const QString &activityId) const {
    const int index = itemIndexOf(activityId);
    if (index < 0) return std::nullopt;
    return m_items[size_t(index)].y;
}

int TimelineColumn::gapMinutes(const QString &key) const {
    for (const Item &item : m_items)
        if (item.key == key) return item.gapMinutes;
    return 0;
}

// The state flips first, as layout reads it to decide which children have rows. The new fade
// replaces one still running for the same parent, so quick clicks do not pile up.
void TimelineColumn::toggleExpanded(const QString &id) {
    if (childCount(id) == 0) return;
    m_expanded.insert(id, !isExpanded(id));
    auto fade = std::make_shared<AnimationController>(kFoldFade);
    connect(fade.get(), &AnimationController::ticked, this, [this, id] { updateRow(id); });
    connect(fade.get(), &AnimationController::finished, this, [this, id] {
        // The controller emitting this must outlive the call.
        auto keepAlive = m_foldFades.take(id);
        updateRow(id);
        QMetaObject::invokeMethod(
            this, [keepAlive] {}, Qt::QueuedConnection);
    });
    m_foldFades.insert(id, fade);
    fade->forward();
    layout(true);
}

void TimelineColumn::updateRow(const QString &activityId) {
    const int index = itemIndexOf(activityId);
    if (index < 0) return;
    // Widened by the full width on both sides, because a swiped card is drawn beside its place.
    update(rowRect(m_items[size_t(index)]).adjusted(-width(), -px(3), width(), px(3)).toAlignedRect());
}

void TimelineColumn::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    if (m_items.empty()) {
        // Before the first setInputs the day is not known to be empty, so no message is shown.
        if (!m_hasInputs || !m_texts) return;
        painter.setFont(fontFor(theme().text.bodyLarge));
        painter.setPen(colors().textTertiary);
        painter.drawText(QRectF(px(kEmptyPadding), px(kHeader + kEmptyPadding),
                                width() - 2 * px(kEmptyPadding),
                                theme().text.bodyLarge.lineHeightPx(scale())),
                         Qt::AlignCenter | Qt::TextSingleLine, m_texts->noTimedActivities());
        return;
    }
    const QRectF exposed = event->rect();
    paintSymbols(painter);
    // Finds the first item that starts below the exposed top and steps back one, since the item
    // before it may reach into the area.
    auto it = std::ranges::upper_bound(m_items, exposed.top(), {}, [](const Item &item) { return item.y; });
    if (it != m_items.begin()) --it;
    for (; it != m_items.end() && it->y <= exposed.bottom(); ++it)
        paintRow(painter, *it);
    if (m_nowTop && nowBand().intersects(exposed)) {
        painter.save();
        const double s = scale();
        // The painter carries the scale here, so the width handed to the line is divided by it.
        painter.translate(px(kPadLeft + kNowLineLeft), *m_nowTop + px(kNowBoxTop + kNowLineTop));
        painter.scale(s, s);
        NowLineHorizontal::paint(
            painter, QRectF(0, 0, (width() - px(kPadLeft + kNowLineLeft)) / s, NowLineHorizontal::kDot),
            colors().accentOrange, m_pulse.value());
        painter.restore();
    }
}

void TimelineColumn::paintSymbols(QPainter &painter) const {
    const double axisX = px(kPadLeft + TimelineActivityRow::kAxisX);
    const double top = px(kHeader + kPadTop);
    const QColor link = withAlpha(colors().separator(), Hairline::kAlphaSubtle);
    const QColor border = faded(colors().separator(), FadeLevel::half);
    const auto circle = [&](double circleTop, AppIcon icon, const QColor &color) {
        const QRectF box(axisX - px(kSymbol) / 2, circleTop, px(kSymbol), px(kSymbol));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(border, px(1)));
        painter.setBrush(colors().cardFill);
        painter.drawEllipse(box.adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)));
        IconFonts::paint(painter, box, icon, color, px(kSymbolGlyph), 1.0);
        painter.restore();
    };
    painter.fillRect(QRectF(axisX - px(0.5), top - px(kSymbolLink), px(1), px(kSymbolLink)), link);
    circle(top - px(kSymbolLink + kSymbol), kDaySymbol,
           theme().isDark ? colors().warning : colors().accentOrange);
    // Hangs from m_contentBottom, so the night symbol follows the rows as they shrink.
    painter.fillRect(QRectF(axisX - px(0.5), m_contentBottom, px(1), px(kSymbolLink)), link);
    circle(m_contentBottom + px(kSymbolLink), kNightSymbol, colors().accentOrange);
}

void TimelineColumn::paintRow(QPainter &painter, const Item &item) const {
    const QRectF row = rowRect(item);
    if (item.isGap) {
        const double axisX = row.left() + px(TimelineActivityRow::kAxisX);
        painter.fillRect(QRectF(axisX - px(0.5), row.top(), px(1), row.height()),
                         withAlpha(colors().separator(), Hairline::kAlphaSubtle));
        if (item.gapMinutes > TimeGapIndicator::kSpacerUpTo && m_texts) {
            const QRectF area(row.left() + px(kGapIndent), row.top(),
                              std::max(0.0, row.width() - px(kGapIndent)), row.height());
            TimeGapIndicator::paint(painter, area, LayoutMetrics::formatGap(*m_texts, item.gapMinutes),
                                    {.font = fontFor(theme().text.labelMedium.withWeight(500)),
                                     .text = colors().textTertiary,
                                     .dots = colors().separator()},
                                    scale());
        }
        return;
    }
    if (item.collapse) {
        const double presence = presenceOf(item);
        if (!item.frozen || presence <= 0) return;
        painter.save();
        // Cut to the height that position grants the row, or it would show over the one moving up
        // beneath it.
        painter.setClipRect(QRectF(0, item.y, width(), item.height * presence));
        painter.setOpacity(presence);
        item.frozen->paintAxis(painter, row);
        item.frozen->paintCard(painter, item.frozen->cardRect(row));
        painter.restore();
        return;
    }
    const TimelineActivityRow &painterRow = rowPainter(item);
    std::optional<double> unfolded;
    // The fade runs forward in both directions, so folding reads it backwards: at 0.3 a folding
    // parent is still 0.7 unfolded. Without a running fade the value stays unset.
    if (const auto fade = m_foldFades.constFind(item.id); fade != m_foldFades.cend()) {
        const double t = Easing::kEaseInOut((*fade)->value());
        unfolded = isExpanded(item.id) ? t : 1 - t;
    }
    painterRow.paintAxis(painter, row, unfolded);
    const QString id = idOf(item);
    const QRectF card = painterRow.cardRect(row);
    const SwipeToCompleteCard *swipe = m_swipes.value(id);
    painter.save();
    // The background stays at the card's own place while the card slides over it.
    if (swipe) swipe->paintBackground(painter, card, scale());
    const QRectF shifted = card.translated(swipe ? swipe->offset() * scale() : 0, 0);
    painterRow.paintCard(painter, shifted);
    if (m_pressedId == id && m_feedback->isPressed()) m_feedback->paint(painter, shifted, this);
    // The ring marks keyboard use only; a mouse press on a row clears m_keyboardDriven.
    if (hasFocus() && m_keyboardDriven && m_currentId == id) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors().accentOrange, px(2)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shifted.adjusted(px(1), px(1), -px(1), -px(1)), px(24), px(24));
    }
    painter.restore();
}

void TimelineColumn::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // Rows are measured against the width. The widget's height follows from the layout, so
    // reacting to it would lay out again for nothing.
    if (event->size().width() != event->oldSize().width()) layout();
}

void TimelineColumn::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    runPulse();
}

void TimelineColumn::environmentChanged() {
    KitWidget::environmentChanged();
    layout();
}

void TimelineColumn::retranslate() {
    m_texts = l10n();
    layout();
}

// The handlers hold copies of the activity and the id, as the next layout may move or destroy item
// while the swipe lives on.
SwipeToCompleteCard &TimelineColumn::swipeOf(const Item &item) {
    const QString id = idOf(item);
    const Activity activity = acting(item);
    return obtainSwipe(
        m_swipes, id, this, ActivityCard::accentFor(activity, colors()),
        [this, activity] {
            if (m_callbacks.complete) m_callbacks.complete(activity);
        },
        [this, id] { updateRow(id); });
}

void TimelineColumn::dropIdleSwipes() {
    dropRestingSwipes(m_swipes, [this](const QString &key) { return itemIndexOf(key) >= 0; });
}

void TimelineColumn::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mousePressEvent(event);
    const int index = itemAt(event->position());
    if (index < 0) return KitWidget::mousePressEvent(event);
    const Item &item = m_items[size_t(index)];
    const QString id = idOf(item);
    m_keyboardDriven = false;
    const TimelineActivityRow &row = rowPainter(item);
    const QRectF rect = rowRect(item);
    setCurrent(id);
    m_togglePressId.reset();
    // The toggle is tested before the card and leaves through its own path, which sets no
    // m_pressedId and starts neither a swipe nor a long press.
    if (onToggle(item, event->position())) {
        m_togglePressId = id;
        event->accept();
        return;
    }
    const QRectF card = row.cardRect(rect);
    if (!card.contains(event->position())) return KitWidget::mousePressEvent(event);
    m_pressedId = id;
    m_pressPoint = m_lastMouse = event->position();
    // These flags decide on release what the press was, so each new press on a card starts them
    // afresh. Whether it began on the checkbox is settled now, not where the pointer ends up.
    m_pressMoved = m_swipeTook = m_longPressed = false;
    m_pressOnCheckBox = row.card().checkBoxRect(card).contains(event->position());
    SwipeToCompleteCard &swipe = swipeOf(item);
    swipe.setWidth(card.width() / scale());
    swipe.pointerDown();
    m_feedback->press(event->globalPosition());
    // A press held long enough without moving asks to reschedule. The flags are tested when the
    // timer fires, and m_longPressed then keeps the release from also counting as a tap.
    m_longPress = AnimationClock::instance().singleShot(kLongPress, this, [this] {
        if (m_pressMoved || m_swipeTook || !m_pressedId) return;
        const int at = itemIndexOf(*m_pressedId);
        m_longPressed = true;
        m_feedback->cancel();
        if (SwipeToCompleteCard *swipe = m_swipes.value(*m_pressedId)) swipe->cancel();
        if (at >= 0 && m_callbacks.reschedule) m_callbacks.reschedule(acting(m_items[size_t(at)]));
    });
    event->accept();
}

void TimelineColumn::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressedId || m_longPressed) return KitWidget::mouseMoveEvent(event);
    const QPointF delta = event->position() - m_lastMouse;
    m_lastMouse = event->position();
    const double dragDistance = QApplication::startDragDistance();
    // Past the drag distance the press can no longer become a tap or a long press, even if the
    // pointer returns. The length is the sum of both axes: 6 px across and 5 down count as 11.
    if ((event->position() - m_pressPoint).manhattanLength() > dragDistance) {
        m_pressMoved = true;
        m_longPress = {};
        if (m_feedback->isPressed()) m_feedback->cancel();
    }
    // The swipe works in unscaled units, so both the step and the threshold are divided by the
    // scale.
    if (SwipeToCompleteCard *swipe = m_swipes.value(*m_pressedId);
        swipe && swipe->pointerMove(delta / scale(), dragDistance / scale()))
        m_swipeTook = true;
    event->accept();
}

bool TimelineColumn::onToggle(const Item &item, QPointF point) const {
    const TimelineActivityRow &row = rowPainter(item);
    const QRectF rect = rowRect(item);
    return row.toggleArea(rect).contains(point) || row.indicatorRect(rect).contains(point);
}

void TimelineColumn::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && m_togglePressId) {
        const QString id = *m_togglePressId;
        m_togglePressId.reset();
        const int index = itemAt(event->position());
        // Acts like a button: released on another row or beside the toggle, it changes nothing.
        if (index >= 0 && idOf(m_items[size_t(index)]) == id &&
            onToggle(m_items[size_t(index)], event->position()))
            toggleExpanded(id);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || !m_pressedId) return KitWidget::mouseReleaseEvent(event);
    m_longPress = {};
    if (m_longPressed) {
        m_pressedId.reset();
        m_longPressed = false;
        event->accept();
        return;
    }
    if (SwipeToCompleteCard *swipe = m_swipes.value(*m_pressedId)) swipe->pointerUp();
    // A still press on the checkbox completes the activity; elsewhere on the card it becomes a tap
    // that opens it. Once a swipe took over or the pointer moved, neither happens here.
    if (!m_swipeTook && !m_pressMoved && m_pressOnCheckBox) {
        m_feedback->cancel();
        const int index = itemIndexOf(*m_pressedId);
        if (index >= 0 && m_callbacks.complete) m_callbacks.complete(acting(m_items[size_t(index)]));
    } else if (!m_swipeTook && !m_pressMoved) {
        // The tap runs after the feedback's short delay; the id stays for it.
        m_feedback->release();
        event->accept();
        return;
    } else if (m_feedback->isPressed()) {
        m_feedback->cancel();
    }
    m_pressedId.reset();
    event->accept();
}

void TimelineColumn::contextMenuEvent(QContextMenuEvent *event) {
    int index = -1;
    // With the mouse the pointer has to be on the card itself; from the keyboard the selected row
    // is taken, whatever position the event carries.
    if (event->reason() == QContextMenuEvent::Mouse) {
        index = itemAt(event->pos());
        if (index >= 0 && !rowPainter(m_items[size_t(index)])
                               .cardRect(rowRect(m_items[size_t(index)]))
                               .contains(event->pos()))
            index = -1;
    } else if (m_currentId) {
        index = itemIndexOf(*m_currentId);
    }
    if (index < 0) return event->ignore();
    const Item &item = m_items[size_t(index)];
    setCurrent(idOf(item));
    event->accept();
    if (m_callbacks.reschedule) m_callbacks.reschedule(acting(item));
}

void TimelineColumn::wheelEvent(QWheelEvent *event) {
    SwipeToCompleteCard *target = nullptr;
    // A swipe in progress keeps receiving the wheel even when the pointer has left its row. A new
    // one starts only when the sideways part is larger than the vertical; otherwise the event is
    // ignored, so a parent can scroll with it.
    for (SwipeToCompleteCard *swipe : std::as_const(m_swipes))
        if (swipe->isWheeling()) target = swipe;
    if (!target) {
        const int index = itemAt(event->position());
        const QPoint angle = event->angleDelta();
        const QPointF pixels = event->pixelDelta();
        const bool sideways =
            std::abs(angle.x()) > std::abs(angle.y()) || std::abs(pixels.x()) > std::abs(pixels.y());
        if (index < 0 || !sideways) return event->ignore();
        const Item &item = m_items[size_t(index)];
        target = &swipeOf(item);
        target->setWidth(rowPainter(item).cardRect(rowRect(item)).width() / scale());
    }
    if (target->wheel(event->pixelDelta() / scale(), event->angleDelta(), event->phase() == Qt::ScrollEnd)) {
        event->accept();
        return;
    }
    event->ignore();
}

void TimelineColumn::setCurrent(const std::optional<QString> &id) {
    if (m_currentId == id) return;
    const std::optional<QString> old = m_currentId;
    m_currentId = id;
    if (old) updateRow(*old);
    if (id) updateRow(*id);
}

void TimelineColumn::revealCurrent() {
    if (!m_currentId) return;
    const int index = itemIndexOf(*m_currentId);
    if (index < 0) return;
    const QRectF rect = rowRect(m_items[size_t(index)]);
    // Stops at the nearest scroll area that has a widget. The margin is half the row plus a
    // little, so the whole row comes into view and not just its centre: an 80 px row needs 40 px
    // for its half alone.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(ancestor);
        if (!area || !area->widget()) continue;
        const QPoint centre = mapTo(area->widget(), rect.center().toPoint());
        area->ensureVisible(centre.x(), centre.y(), 0, int(rect.height() / 2 + px(12)));
        return;
    }
}

void TimelineColumn::keyPressEvent(QKeyEvent *event) {
    std::vector<int> rows;
    for (int i = 0; i < int(m_items.size()); ++i)
        if (!m_items[size_t(i)].isGap && !m_items[size_t(i)].collapse) rows.push_back(i);
    if (rows.empty()) return KitWidget::keyPressEvent(event);
    const int current = m_currentId ? itemIndexOf(*m_currentId) : -1;
    if (!m_keyboardDriven) {
        m_keyboardDriven = true;
        if (m_currentId) updateRow(*m_currentId);
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool down = event->key() == Qt::Key_Down;
        // With nothing selected, current is -1 and not in rows, so either arrow picks the first
        // row. At the ends the clamp keeps the selection where it is.
        int next = rows.front();
        if (const auto at = std::ranges::find(rows, current); at != rows.end()) {
            const auto position = std::distance(rows.begin(), at) + (down ? 1 : -1);
            next = rows[size_t(std::clamp<std::ptrdiff_t>(position, 0, std::ptrdiff_t(rows.size()) - 1))];
        }
        setCurrent(idOf(m_items[size_t(next)]));
        revealCurrent();
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (current >= 0) {
            const QString id = idOf(m_items[size_t(current)]);
            // Right only unfolds and Left only folds; the comparison drops a key press that would
            // change nothing.
            if (childCount(id) > 0 && isExpanded(id) != (event->key() == Qt::Key_Right)) toggleExpanded(id);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0 && m_callbacks.open) m_callbacks.open(acting(m_items[size_t(current)]), m_day);
        return;
    case Qt::Key_Space:
        if (current >= 0 && m_callbacks.complete) m_callbacks.complete(acting(m_items[size_t(current)]));
        return;
    case Qt::Key_F10:
        // The keyboard's long press; the menu key arrives as a context menu event.
        if (!event->modifiers().testFlag(Qt::ShiftModifier)) return KitWidget::keyPressEvent(event);
        if (current >= 0 && m_callbacks.reschedule) m_callbacks.reschedule(acting(m_items[size_t(current)]));
        return;
    default:
        return KitWidget::keyPressEvent(event);
    }
}

void TimelineColumn::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    // Arriving by Tab counts as keyboard use, so the ring shows at once.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_keyboardDriven = true;
    if (!m_currentId) {
        const auto first =
            std::ranges::find_if(m_items, [](const Item &item) { return !item.isGap && !item.collapse; });
        if (first != m_items.end()) setCurrent(idOf(*first));
    }
    update();
}

void TimelineColumn::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    // The ring depends on hasFocus, so losing the focus has to repaint it away.
    update();
}
