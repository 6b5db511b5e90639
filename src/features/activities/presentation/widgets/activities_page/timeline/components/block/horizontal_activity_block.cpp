/*
 * Turns an activity and its momentary state into the plain data of a pill card, without painting
 * anything. The hover, relation and selection flags are passed through as given; colour, icon,
 * completion and progress are worked out from the activity, the day and the current time.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/components/block/horizontal_activity_block.h"

#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "shared/utils/icon_names.h"

namespace HorizontalActivityBlock {

QColor colorFor(const Activity &activity, const AppColors &colors) {
    // The top byte is the alpha: 0xFF3366CC is opaque, while 0x003366CC would be fully
    // transparent.
    if (activity.colorValue()) return QColor::fromRgba(QRgb(quint32(*activity.colorValue() & 0xFFFFFFFF)));
    switch (activity.type()) {
    case ActivityType::habit:
        return colors.success;
    case ActivityType::event:
        return colors.accentBlue;
    // Leaves the switch for the shared return below, which also covers a value outside the listed
    // types.
    case ActivityType::task:
        break;
    }
    return colors.accentOrange;
}

// With B hovered and A its parent, A matches through the relation's parent id and a child of B
// through its own. Another child of A does not match.
bool isRelatedTo(const Activity &activity, const std::optional<HoveredRelation> &relation) {
    if (!relation || relation->id == activity.id()) return false;
    if (activity.parentActivityId() && *activity.parentActivityId() == relation->id) return true;
    return relation->parentId && *relation->parentId == activity.id();
}

TimelinePillCard cardFor(const Activity &activity, QDate day, const AppColors &colors, bool flipped,
                         bool hovered, bool related, bool selected, const QDateTime &now) {
    // The result decides two fields: an icon of the activity's own is drawn with fill 0, the
    // default one with fill 1.
    const std::optional<AppIcon> own = IconNames::iconFromName(activity.iconName());
    // A completed activity gets no progress at all, so the elapsed fraction is computed only for
    // open ones.
    const bool completed = ActivityCompletion::isActivityCompleted(activity, day);
    return TimelinePillCard{
        .title = activity.title(),
        .icon = own.value_or(AppIcons::kDefaultActivity),
        .color = colorFor(activity, colors),
        .flipped = flipped,
        .iconFill = own ? 0.0 : 1.0,
        .isCompleted = completed,
        .progress = completed ? std::nullopt : ActivityDateRange::elapsedFraction(activity, day, now),
        .isHovered = hovered,
        .isRelated = related,
        .isSelected = selected,
    };
}

} // namespace HorizontalActivityBlock
