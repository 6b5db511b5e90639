#pragma once

#include "features/activities/presentation/widgets/activities_page/compact_view_mode.h"
#include "features/activities/presentation/widgets/activities_page/timeline_display_mode.h"
#include "shared/utils/app_icon.h"

#include <QString>
#include <QStringList>

#include <functional>

// How one mode key shows in a mode control: its icon, whether it is the shown mode, and what a
// click on it does.
struct ActivityModeSpec {
    AppIcon icon;
    bool active = false;
    std::function<void()> onTap;
};

namespace ActivityModeIcons {
inline constexpr AppIcon kList = AppIcon::round(0xE8EF);
inline constexpr AppIcon kDays = AppIcon::round(0xE8F3);
inline constexpr AppIcon kCalendar = AppIcon::round(0xEBCC);
inline constexpr AppIcon kTimeline = AppIcon::filled(0xE922);
// The previous and next steps of the mode bars.
inline constexpr AppIcon kPrevious = AppIcon::round(0xE5CB);
inline constexpr AppIcon kNext = AppIcon::round(0xE5CC);
} // namespace ActivityModeIcons

ActivityModeSpec activityModeSpec(TimelineDisplayMode displayMode, const QString &key,
                                  const std::function<void(TimelineDisplayMode)> &onSelectDisplayMode,
                                  const std::function<void()> &onToggleView, ViewMode viewMode);

// The picker's current key (the first active one, else the first) and the rest, in the cleaned order.
struct ModePickerKeys {
    QString current;
    QStringList menu;
};
ModePickerKeys modePickerKeys(const QStringList &modeOrder, TimelineDisplayMode displayMode,
                              ViewMode viewMode);
