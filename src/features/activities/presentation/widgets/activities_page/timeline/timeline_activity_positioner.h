#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_grouping.h"

#include <QDate>
#include <QHash>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// One block of the horizontal timeline where it is drawn, in content coordinates (the lane area
// starts at y 71.25), with the places around it that react to the pointer.
struct TimelineBlockLayout {
    Activity activity;
    QDate day;
    int dayOffset = 0;
    int lane = 0;
    QString key;
    QRectF block;
    bool flipped = false;
    double titleWidth = 0;
    // Beside the block: where the pill draws its checkbox.
    QRectF completionZone;
    // The part of the title that runs past the block; empty when it fits.
    QRectF titleZone;
    // Everything above, for culling.
    QRectF bounds;
    // Stacking order: a later block lies above an earlier one.
    int order = 0;
};

struct TimelineToggleLayout {
    QString parentId;
    int dayOffset = 0;
    int count = 0;
    bool expanded = false;
    QRectF rect;
    QString blockKey;
};

enum class TimelineHitPart { block, completionZone, titleZone, toggle };

struct TimelineHit {
    TimelineHitPart part = TimelineHitPart::block;
    // Into `blocks`, or into `toggles` for a toggle.
    int index = -1;
};

// The cached geometry of the loaded days, shared by paint and hit-testing. Rebuilt only when the
// grouping, the expansion or the loaded range changes; hover, drag and selection never touch it.
struct TimelineLayout {
    static constexpr double kLaneTop = 71.25;
    static constexpr double kLaneHeight = 38;
    static constexpr double kChromeHeight = 72.5;
    static constexpr int kMinimumLanes = 2;
    static constexpr double kZoneWidth = 26;
    static constexpr double kToggleSize = 24;
    static constexpr double kFlipMargin = 100;

    int lanes = kMinimumLanes;
    double contentHeight = kMinimumLanes * kLaneHeight + kChromeHeight;
    // Sorted by `bounds.left()`.
    std::vector<TimelineBlockLayout> blocks;
    std::vector<TimelineToggleLayout> toggles;
    double widestBlock = 0;
    QHash<QString, int> indexByKey;

    // Indices of the blocks whose bounds meet `rect`, found by binary search on x.
    std::vector<int> blocksIn(const QRectF &rect) const;
    std::vector<int> togglesIn(const QRectF &rect) const;
    const TimelineBlockLayout *block(const QString &key) const;
    // The topmost thing under `point`; `skipZonesOf` names a block whose zones and toggle are gone
    // (the dragged one).
    std::optional<TimelineHit> hitAt(QPointF point, const QString &skipZonesOf = {}) const;
};

// Places the grouped blocks: lane j of a day at y 71.25 + 38 j, 50 px per hour, at least 12.5 px
// wide (120 px without an end), flipped within 100 px of the day's end.
struct TimelineActivityPositioner {
    const TimelineDayActivities &grouping;
    // The host's full list, for counting children.
    const QList<Activity> &activities;
    QDate baseDay;
    int daysBefore = 0;
    std::function<double(const QString &title)> measureTitleWidth;
    ParentExpandedQuery isParentExpanded;

    TimelineLayout build() const;
};
