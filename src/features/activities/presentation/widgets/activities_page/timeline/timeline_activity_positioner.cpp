/*
 * Turns grouped activities into the pixel geometry of a horizontal timeline and finds the blocks
 * and toggles in a rectangle or under a point. buildDay gives each activity of a day a lane, its
 * zones and perhaps a toggle; build collects the days, and finish derives height and reach from
 * them. The queries lean on what buildDay leaves behind: vectors sorted by left edge, the widest
 * block, and how far a day spills out of its column. A change to a rectangle after the sort must
 * keep all of these true.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_positioner.h"

#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "shared/widgets/timeline/block/timeline_pill_card.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Added to the measured title width to tell whether the title fits: a 100 px title on a 50 px
// block runs over by 100 + 42 - 50 = 92 px.
constexpr double kTitleLead = 42;
constexpr double kFlippedTitleLead = 38;
constexpr double kToggleGap = 4;
// Centres the toggle in its lane: (38 - 24) / 2 = 7.
constexpr double kToggleInset = 7;

bool isOpenChild(const Activity &a) {
    return !a.isDeleted() && a.status() != ActivityStatus::completed &&
           a.status() != ActivityStatus::cancelled && a.parentActivityId() &&
           !a.parentActivityId()->isEmpty();
}

QRectF moved(const QRectF &rect, double dx) {
    return rect.isNull() ? rect : rect.translated(dx, 0);
}

} // namespace

// One dx for all rectangles keeps both sort orders, widest and indexById valid. The reaches hold
// too when dx is what the day's column moved: three more days before it make 3 * 1200 = 3600 px.
void TimelineDayLayout::translate(double dx) {
    for (TimelineBlockLayout &b : blocks) {
        b.block.translate(dx, 0);
        b.completionZone.translate(dx, 0);
        b.titleZone = moved(b.titleZone, dx);
        b.bounds.translate(dx, 0);
    }
    for (TimelineToggleLayout &t : toggles)
        t.rect.translate(dx, 0);
}

QHash<QString, QStringList> TimelineActivityPositioner::openChildren(const QList<Activity> &activities) {
    QHash<QString, QStringList> children;
    for (const Activity &a : activities)
        if (isOpenChild(a)) children[*a.parentActivityId()].append(a.id());
    return children;
}

// Lanes follow the order of list. The index and the maxima come last, as they need the sorted
// positions. all serves only to count children, so those without a block of their own can count
// too.
std::shared_ptr<TimelineDayLayout>
TimelineActivityPositioner::buildDay(int b, const QList<Activity> &list, const QList<Activity> &all,
                                     const QHash<QString, QStringList> &children) const {
    using namespace TimelineBlockGeometry;
    auto layout = std::make_shared<TimelineDayLayout>();
    layout->dayOffset = b;
    layout->visibleCount = int(list.size());
    const QDate day = baseDay.addDays(b);
    const double dayEnd = (daysBefore + b + 1) * kDayWidth;
    // The ids of the whole day, built only when some block of it has children.
    std::optional<QSet<QString>> idsOfDay;
    layout->blocks.reserve(std::size_t(list.size()));
    for (int j = 0; j < list.size(); ++j) {
        const Activity &activity = list[j];
        TimelineBlockLayout block{.activity = activity, .day = day, .dayOffset = b, .lane = j};
        block.key = blockKey(activity.id(), b);
        const double left = leftFor(activity, b, daysBefore);
        const double width = widthFor(activity);
        const double top = TimelineLayout::kLaneTop + j * TimelineLayout::kLaneHeight;
        block.block = QRectF(left, top, width, TimelineLayout::kLaneHeight);
        // Flipping puts the title and toggle on the left and the checkbox on the right. With the
        // day ending at 3600, a block ending at 3520 flips; one ending at 3500 leaves exactly 100
        // and does not.
        block.flipped = dayEnd - (left + width) < TimelineLayout::kFlipMargin;
        // Without a measuring function the width is 0, yet the lead still counts: a 12.5 px block
        // then overflows by 42 - 12.5 = 29.5 px.
        block.titleWidth = measureTitleWidth ? measureTitleWidth(activity.title()) : 0;
        const double right = left + width;
        block.completionZone =
            block.flipped ? QRectF(right, top, TimelineLayout::kZoneWidth, TimelineLayout::kLaneHeight)
                          : QRectF(left - TimelineLayout::kZoneWidth, top, TimelineLayout::kZoneWidth,
                                   TimelineLayout::kLaneHeight);
        const double overflow =
            std::max(0.0, block.titleWidth + (block.flipped ? kFlippedTitleLead : kTitleLead) - width);
        if (overflow > 0) {
            block.titleZone = block.flipped
                                  ? QRectF(left - overflow, top, overflow, TimelineLayout::kLaneHeight)
                                  : QRectF(right, top, overflow, TimelineLayout::kLaneHeight);
        }
        // The pill draws its checkbox a little further out than the zone reaches.
        block.bounds = block.block.united(block.completionZone)
                           .united(TimelinePillCard::checkboxSlot(block.block, block.flipped));
        if (!block.titleZone.isEmpty()) block.bounds = block.bounds.united(block.titleZone);
        // The sort below goes by x, while hitAt needs the lane order to tell which block lies on
        // top.
        block.order = j;

        const auto found = children.constFind(activity.id());
        if (found != children.cend()) {
            if (!idsOfDay) {
                idsOfDay.emplace();
                for (const Activity &a : all)
                    idsOfDay->insert(a.id());
            }
            // Only children that fall on this same day count; with none, the parent gets no toggle
            // here.
            const int count = int(std::count_if(found->begin(), found->end(),
                                                [&](const QString &id) { return idsOfDay->contains(id); }));
            if (count > 0) {
                // Stands 4 px past whatever reaches further, block or title. Unflipped with left
                // 100, width 50 and title 80: max(150, 222) + 4 = 226. Flipped with left 1100,
                // width 60 and title 80: the title runs over by 58, so x is 1100 - 58 - 4 - 24 =
                // 1014.
                const double x = block.flipped
                                     ? left - std::max(0.0, block.titleWidth + kFlippedTitleLead - width) -
                                           kToggleGap - TimelineLayout::kToggleSize
                                     : std::max(right, left + kTitleLead + block.titleWidth) + kToggleGap;
                layout->toggles.push_back(TimelineToggleLayout{
                    .parentId = activity.id(),
                    .dayOffset = b,
                    .count = count,
                    .expanded = isParentExpanded && isParentExpanded(activity.id(), b),
                    .rect = QRectF(x, top + kToggleInset, TimelineLayout::kToggleSize,
                                   TimelineLayout::kToggleSize),
                    .blockKey = block.key,
                });
            }
        }
        layout->blocks.push_back(std::move(block));
    }
    // blocksIn and togglesIn search by left edge and depend on this order. Vector indexes may only
    // be stored after it.
    std::stable_sort(layout->blocks.begin(), layout->blocks.end(),
                     [](const auto &x, const auto &y) { return x.bounds.left() < y.bounds.left(); });
    std::stable_sort(layout->toggles.begin(), layout->toggles.end(),
                     [](const auto &x, const auto &y) { return x.rect.left() < y.rect.left(); });
    layout->indexById.reserve(qsizetype(layout->blocks.size()));
    // The reaches are measured from this column and start at 0, so they never go negative: with
    // the column at 2400, bounds from 2370 give a reachLeft of 30.
    const double start = (daysBefore + b) * kDayWidth;
    for (int i = 0; i < int(layout->blocks.size()); ++i) {
        const TimelineBlockLayout &block = layout->blocks[std::size_t(i)];
        layout->widest = std::max(layout->widest, block.bounds.width());
        layout->reachLeft = std::max(layout->reachLeft, start - block.bounds.left());
        layout->reachRight = std::max(layout->reachRight, block.bounds.right() - (start + kDayWidth));
        layout->indexById.insert(block.activity.id(), i);
    }
    // Toggles are not part of a block's bounds, so they widen the reach themselves; otherwise
    // dayRange could pass over a day whose toggle spills out.
    for (const TimelineToggleLayout &t : layout->toggles) {
        layout->reachLeft = std::max(layout->reachLeft, start - t.rect.left());
        layout->reachRight = std::max(layout->reachRight, t.rect.right() - (start + kDayWidth));
    }
    return layout;
}

TimelineLayout TimelineActivityPositioner::build() const {
    TimelineLayout layout;
    layout.daysBefore = daysBefore;
    // Has to live as long as the reference below, which points at it when the caller brings no
    // hash of its own.
    const QHash<QString, QStringList> own =
        childrenOf ? QHash<QString, QStringList>() : openChildren(activities);
    const QHash<QString, QStringList> &children = childrenOf ? *childrenOf : own;
    for (auto it = grouping.visibleByDay.cbegin(); it != grouping.visibleByDay.cend(); ++it)
        layout.days.insert(it.key(),
                           buildDay(it.key(), it.value(), grouping.allByDay.value(it.key()), children));
    layout.finish();
    return layout;
}

// Starts from the minimum and from zero, so it can run again after days has changed. Five lanes
// give 5 * 38 + 72.5 = 262.5 px.
void TimelineLayout::finish() {
    lanes = kMinimumLanes;
    reachLeft = reachRight = 0;
    for (const auto &day : days) {
        lanes = std::max(lanes, day->visibleCount);
        reachLeft = std::max(reachLeft, day->reachLeft);
        reachRight = std::max(reachRight, day->reachRight);
    }
    contentHeight = lanes * kLaneHeight + kChromeHeight;
}

namespace {

// The day offsets whose blocks can meet `rect`.
std::pair<int, int> dayRange(const TimelineLayout &layout, const QRectF &rect) {
    using TimelineBlockGeometry::kDayWidth;
    // Widens the rectangle by the largest reach and adds a spare day on each side. With daysBefore
    // 2, reachRight 50 and a left edge of 2430: floor(2380 / 1200) = 1, less 1, less 2, gives day
    // -2. floor also keeps a negative x in the column before it.
    const int first = int(std::floor((rect.left() - layout.reachRight) / kDayWidth)) - 1 - layout.daysBefore;
    const int last = int(std::floor((rect.right() + layout.reachLeft) / kDayWidth)) + 1 - layout.daysBefore;
    return {first, last};
}

} // namespace

std::vector<const TimelineBlockLayout *> TimelineLayout::blocksIn(const QRectF &rect) const {
    std::vector<const TimelineBlockLayout *> found;
    const auto [first, last] = dayRange(*this, rect);
    for (auto day = days.lowerBound(first); day != days.cend() && day.key() <= last; ++day) {
        const std::vector<TimelineBlockLayout> &blocks = (*day)->blocks;
        // With widest 200 and a left edge of 1000, a block starting at 799 ends by 999 and cannot
        // reach the rectangle. The scan starts past such blocks and stops at the first one that
        // begins at or beyond the right edge.
        const auto begin =
            std::lower_bound(blocks.begin(), blocks.end(), rect.left() - (*day)->widest,
                             [](const TimelineBlockLayout &b, double x) { return b.bounds.left() < x; });
        for (auto it = begin; it != blocks.end() && it->bounds.left() < rect.right(); ++it) {
            if (it->bounds.right() > rect.left() && it->bounds.bottom() > rect.top() &&
                it->bounds.top() < rect.bottom())
                found.push_back(&*it);
        }
    }
    return found;
}

std::vector<const TimelineToggleLayout *> TimelineLayout::togglesIn(const QRectF &rect) const {
    std::vector<const TimelineToggleLayout *> found;
    const auto [first, last] = dayRange(*this, rect);
    for (auto day = days.lowerBound(first); day != days.cend() && day.key() <= last; ++day) {
        const std::vector<TimelineToggleLayout> &toggles = (*day)->toggles;
        // Toggles share one width, so kToggleSize takes the place of widest.
        const auto begin =
            std::lower_bound(toggles.begin(), toggles.end(), rect.left() - kToggleSize,
                             [](const TimelineToggleLayout &t, double x) { return t.rect.left() < x; });
        for (auto it = begin; it != toggles.end() && it->rect.left() <= rect.right(); ++it)
            if (it->rect.intersects(rect)) found.push_back(&*it);
    }
    return found;
}

// Splits at the last underscore, so an id may contain some itself: "a_b_3" is id a_b on day 3. A
// malformed key, an unknown day and an unknown id all give null.
const TimelineBlockLayout *TimelineLayout::block(const QString &key) const {
    const qsizetype split = key.lastIndexOf(u'_');
    if (split <= 0) return nullptr;
    bool isNumber = false;
    const int offset = key.mid(split + 1).toInt(&isNumber);
    const auto day = days.constFind(offset);
    // toInt gives 0 on failure, and 0 can be a real day offset, so isNumber has to be checked as
    // well.
    if (!isNumber || day == days.cend()) return nullptr;
    const auto found = (*day)->indexById.constFind(key.left(split));
    return found == (*day)->indexById.cend() ? nullptr : &(*day)->blocks[std::size_t(*found)];
}

std::optional<TimelineHit> TimelineLayout::hitAt(QPointF point, const QString &skipZonesOf) const {
    // A rectangle of no size would intersect no toggle, so the point gets a tiny area to gather
    // candidates; contains(point) then decides exactly.
    const QRectF probe(point, QSizeF(0.01, 0.01));
    // Toggles lie above everything.
    for (const TimelineToggleLayout *toggle : togglesIn(probe)) {
        if (toggle->blockKey != skipZonesOf && toggle->rect.contains(point))
            return TimelineHit{TimelineHitPart::toggle, block(toggle->blockKey), toggle};
    }
    std::optional<TimelineHit> best;
    // Later days and lanes lie above earlier ones; within a block, its title zone over its
    // completion zone over the block.
    std::pair<int, int> bestRank{INT_MIN, INT_MIN};
    for (const TimelineBlockLayout *b : blocksIn(probe)) {
        const bool zones = b->key != skipZonesOf;
        const auto consider = [&](TimelineHitPart part, int rank) {
            // Day first, then lane, then part. The factor 3 leaves room for the ranks 0 to 2, so
            // the block of lane 1 (3) beats the title zone of lane 0 (2).
            const std::pair<int, int> at{b->dayOffset, b->order * 3 + rank};
            if (at > bestRank) {
                bestRank = at;
                best = TimelineHit{part, b, nullptr};
            }
        };
        // Puts forward only the topmost part of each block. The block named by skipZonesOf loses
        // its zones but can still be hit itself.
        if (zones && !b->titleZone.isEmpty() && b->titleZone.contains(point)) {
            consider(TimelineHitPart::titleZone, 2);
        } else if (zones && b->completionZone.contains(point)) {
            consider(TimelineHitPart::completionZone, 1);
        } else if (b->block.contains(point)) {
            consider(TimelineHitPart::block, 0);
        }
    }
    return best;
}

std::vector<const TimelineBlockLayout *> TimelineLayout::allBlocks() const {
    std::vector<const TimelineBlockLayout *> all;
    for (const auto &day : days)
        for (const TimelineBlockLayout &b : day->blocks)
            all.push_back(&b);
    return all;
}

std::vector<const TimelineToggleLayout *> TimelineLayout::allToggles() const {
    std::vector<const TimelineToggleLayout *> all;
    for (const auto &day : days)
        for (const TimelineToggleLayout &t : day->toggles)
            all.push_back(&t);
    return all;
}
