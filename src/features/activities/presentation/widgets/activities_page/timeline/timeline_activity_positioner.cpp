#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_positioner.h"

#include "features/activities/presentation/utils/timeline_block_geometry.h"
#include "shared/widgets/timeline/block/timeline_pill_card.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr double kTitleLead = 42;
constexpr double kFlippedTitleLead = 38;
constexpr double kToggleGap = 4;
constexpr double kToggleInset = 7;

bool isOpenChild(const Activity &a) {
    return !a.isDeleted() && a.status() != ActivityStatus::completed &&
           a.status() != ActivityStatus::cancelled && a.parentActivityId() &&
           !a.parentActivityId()->isEmpty();
}

} // namespace

TimelineLayout TimelineActivityPositioner::build() const {
    using namespace TimelineBlockGeometry;
    TimelineLayout layout;
    for (const QList<Activity> &day : grouping.visibleByDay)
        layout.lanes = std::max(layout.lanes, int(day.size()));
    layout.contentHeight = layout.lanes * TimelineLayout::kLaneHeight + TimelineLayout::kChromeHeight;

    QHash<QString, QStringList> childrenOf;
    for (const Activity &a : activities)
        if (isOpenChild(a)) childrenOf[*a.parentActivityId()].append(a.id());

    std::size_t total = 0;
    for (const QList<Activity> &day : grouping.visibleByDay)
        total += std::size_t(day.size());
    layout.blocks.reserve(total);
    int order = 0;
    for (auto dayIt = grouping.visibleByDay.cbegin(); dayIt != grouping.visibleByDay.cend(); ++dayIt) {
        const int b = dayIt.key();
        const QDate day = baseDay.addDays(b);
        const double dayEnd = (daysBefore + b + 1) * kDayWidth;
        // The ids of the whole day, built only when some block of it has children.
        std::optional<QSet<QString>> idsOfDay;
        const QList<Activity> &list = dayIt.value();
        for (int j = 0; j < list.size(); ++j) {
            const Activity &activity = list[j];
            TimelineBlockLayout block{.activity = activity, .day = day, .dayOffset = b, .lane = j};
            block.key = blockKey(activity.id(), b);
            const double left = leftFor(activity, b, daysBefore);
            const double width = widthFor(activity);
            const double top = TimelineLayout::kLaneTop + j * TimelineLayout::kLaneHeight;
            block.block = QRectF(left, top, width, TimelineLayout::kLaneHeight);
            block.flipped = dayEnd - (left + width) < TimelineLayout::kFlipMargin;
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
            block.order = order++;

            const auto children = childrenOf.constFind(activity.id());
            if (children != childrenOf.cend()) {
                if (!idsOfDay) {
                    idsOfDay.emplace();
                    for (const Activity &a : grouping.allByDay.value(b))
                        idsOfDay->insert(a.id());
                }
                const int count =
                    int(std::count_if(children->begin(), children->end(),
                                      [&](const QString &id) { return idsOfDay->contains(id); }));
                if (count > 0) {
                    const double x =
                        block.flipped ? left - std::max(0.0, block.titleWidth + kFlippedTitleLead - width) -
                                            kToggleGap - TimelineLayout::kToggleSize
                                      : std::max(right, left + kTitleLead + block.titleWidth) + kToggleGap;
                    TimelineToggleLayout toggle{
                        .parentId = activity.id(),
                        .dayOffset = b,
                        .count = count,
                        .expanded = isParentExpanded && isParentExpanded(activity.id(), b),
                        .rect = QRectF(x, top + kToggleInset, TimelineLayout::kToggleSize,
                                       TimelineLayout::kToggleSize),
                        .blockKey = block.key,
                    };
                    layout.toggles.push_back(std::move(toggle));
                }
            }
            layout.blocks.push_back(std::move(block));
        }
    }
    std::stable_sort(layout.blocks.begin(), layout.blocks.end(),
                     [](const auto &a, const auto &b) { return a.bounds.left() < b.bounds.left(); });
    std::stable_sort(layout.toggles.begin(), layout.toggles.end(),
                     [](const auto &a, const auto &b) { return a.rect.left() < b.rect.left(); });
    layout.indexByKey.reserve(qsizetype(layout.blocks.size()));
    for (int i = 0; i < int(layout.blocks.size()); ++i) {
        layout.widestBlock = std::max(layout.widestBlock, layout.blocks[std::size_t(i)].bounds.width());
        layout.indexByKey.insert(layout.blocks[std::size_t(i)].key, i);
    }
    return layout;
}

std::vector<int> TimelineLayout::blocksIn(const QRectF &rect) const {
    std::vector<int> found;
    const auto begin =
        std::lower_bound(blocks.begin(), blocks.end(), rect.left() - widestBlock,
                         [](const TimelineBlockLayout &b, double x) { return b.bounds.left() < x; });
    for (auto it = begin; it != blocks.end() && it->bounds.left() < rect.right(); ++it) {
        if (it->bounds.right() > rect.left() && it->bounds.bottom() > rect.top() &&
            it->bounds.top() < rect.bottom()) {
            found.push_back(int(it - blocks.begin()));
        }
    }
    return found;
}

std::vector<int> TimelineLayout::togglesIn(const QRectF &rect) const {
    std::vector<int> found;
    const auto begin =
        std::lower_bound(toggles.begin(), toggles.end(), rect.left() - kToggleSize,
                         [](const TimelineToggleLayout &t, double x) { return t.rect.left() < x; });
    for (auto it = begin; it != toggles.end() && it->rect.left() <= rect.right(); ++it) {
        if (it->rect.intersects(rect)) found.push_back(int(it - toggles.begin()));
    }
    return found;
}

const TimelineBlockLayout *TimelineLayout::block(const QString &key) const {
    const auto found = indexByKey.constFind(key);
    return found == indexByKey.cend() ? nullptr : &blocks[std::size_t(*found)];
}

std::optional<TimelineHit> TimelineLayout::hitAt(QPointF point, const QString &skipZonesOf) const {
    const QRectF probe(point, QSizeF(0.01, 0.01));
    // Toggles lie above everything.
    for (int index : togglesIn(probe)) {
        const TimelineToggleLayout &toggle = toggles[std::size_t(index)];
        if (toggle.blockKey != skipZonesOf && toggle.rect.contains(point))
            return TimelineHit{TimelineHitPart::toggle, index};
    }
    std::optional<TimelineHit> best;
    int bestRank = -1;
    for (int index : blocksIn(probe)) {
        const TimelineBlockLayout &b = blocks[std::size_t(index)];
        const bool zones = b.key != skipZonesOf;
        // Within one block: the block, then its completion zone, then its title zone.
        const auto consider = [&](TimelineHitPart part, int rank) {
            if (b.order * 3 + rank > bestRank) {
                bestRank = b.order * 3 + rank;
                best = TimelineHit{part, index};
            }
        };
        if (zones && !b.titleZone.isEmpty() && b.titleZone.contains(point)) {
            consider(TimelineHitPart::titleZone, 2);
        } else if (zones && b.completionZone.contains(point)) {
            consider(TimelineHitPart::completionZone, 1);
        } else if (b.block.contains(point)) {
            consider(TimelineHitPart::block, 0);
        }
    }
    return best;
}
