/*
 * Turns a mode key plus the page's display state into an icon, an active flag and a click action.
 * The same active rule then splits a user-ordered key list into the current key and the menu of
 * the others, so the picker and the mode controls agree on which mode is shown.
 */
#include "features/activities/presentation/widgets/activities_page/activity_mode_spec.h"

#include "core/settings/domain/entities/activity_mode_order.h"

ActivityModeSpec activityModeSpec(TimelineDisplayMode displayMode, const QString &key,
                                  const std::function<void(TimelineDisplayMode)> &onSelectDisplayMode,
                                  const std::function<void()> &onToggleView, ViewMode viewMode) {
    const bool timeView = viewMode != ViewMode::list;
    const auto select = [onSelectDisplayMode](TimelineDisplayMode mode) {
        // Captures the callback by copy, so the action stays valid after the caller's reference is
        // gone; with an empty callback a click does nothing.
        return [onSelectDisplayMode, mode] {
            if (onSelectDisplayMode) onSelectDisplayMode(mode);
        };
    };
    if (key == u"list") return {ActivityModeIcons::kList, !timeView, onToggleView};
    if (key == u"days")
        return {ActivityModeIcons::kDays, timeView && displayMode == TimelineDisplayMode::days,
                select(TimelineDisplayMode::days)};
    if (key == u"calendar")
        return {ActivityModeIcons::kCalendar, timeView && displayMode == TimelineDisplayMode::calendar,
                select(TimelineDisplayMode::calendar)};
    // Any key not matched above is treated as the timeline.
    return {ActivityModeIcons::kTimeline, timeView && displayMode == TimelineDisplayMode::timeline,
            select(TimelineDisplayMode::timeline)};
}

ModePickerKeys modePickerKeys(const QStringList &modeOrder, TimelineDisplayMode displayMode,
                              ViewMode viewMode) {
    const QStringList order = sanitizeActivityModeOrder(modeOrder);
    ModePickerKeys keys;
    for (const QString &key : order) {
        // Only the active flag is read here, so empty callbacks are enough.
        if (activityModeSpec(displayMode, key, {}, {}, viewMode).active) {
            keys.current = key;
            break;
        }
    }
    // For an empty order, value(0) gives an empty string instead of reading out of range.
    if (keys.current.isEmpty()) keys.current = order.value(0);
    for (const QString &key : order)
        if (key != keys.current) keys.menu << key;
    return keys;
}
