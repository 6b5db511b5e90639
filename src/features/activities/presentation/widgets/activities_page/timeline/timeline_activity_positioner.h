#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_grouping.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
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
    // The block, or for a toggle its parent's block when that is laid out.
    const TimelineBlockLayout *block = nullptr;
    const TimelineToggleLayout *toggle = nullptr;
};

// One day's blocks and toggles in content coordinates. A day is laid out once and kept while its
// list and its parents' expansion stay; loading more days before only moves it sideways.
struct TimelineDayLayout {
    int dayOffset = 0;
    // Sorted by `bounds.left()`.
    std::vector<TimelineBlockLayout> blocks;
    // Sorted by `rect.left()`.
    std::vector<TimelineToggleLayout> toggles;
    int visibleCount = 0;
    double widest = 0;
    // How far its blocks, zones and toggles reach out of its 1200 px column.
    double reachLeft = 0;
    double reachRight = 0;
    QHash<QString, int> indexById;

    void translate(double dx);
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
    int daysBefore = 0;
    QMap<int, std::shared_ptr<const TimelineDayLayout>> days;
    // How far any day's blocks, zones and toggles reach out of its 1200 px column.
    double reachLeft = 0;
    double reachRight = 0;

    // Sets lanes, height and reach from `days`.
    void finish();
    // The blocks whose bounds meet `rect`: only the days it can reach, each by binary search on x.
    std::vector<const TimelineBlockLayout *> blocksIn(const QRectF &rect) const;
    std::vector<const TimelineToggleLayout *> togglesIn(const QRectF &rect) const;
    const TimelineBlockLayout *block(const QString &key) const;
    // The topmost thing under `point`; `skipZonesOf` names a block whose zones and toggle are gone
    // (the dragged one).
    std::optional<TimelineHit> hitAt(QPointF point, const QString &skipZonesOf = {}) const;
    // Every block and toggle, for callers that walk them all.
    std::vector<const TimelineBlockLayout *> allBlocks() const;
    std::vector<const TimelineToggleLayout *> allToggles() const;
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
    // Parent id to its open children's ids, from `activities`; worked out here when missing.
    const QHash<QString, QStringList> *childrenOf = nullptr;

    static QHash<QString, QStringList> openChildren(const QList<Activity> &activities);
    TimelineLayout build() const;
    // The day at `dayOffset` alone.
    std::shared_ptr<TimelineDayLayout> buildDay(int dayOffset, const QList<Activity> &visible,
                                                const QList<Activity> &all,
                                                const QHash<QString, QStringList> &children) const;
};
