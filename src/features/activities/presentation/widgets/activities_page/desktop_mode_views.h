#pragma once

#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_calendar_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_display_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/timeline/desktop_timeline_mode.h"

#include <QPointer>

#include <functional>
#include <optional>

// The one view a desktop activities host shows for its mode: the day list, the year calendar,
// the days grid or the timeline. A change of mode replaces the view, whose hover, scroll and
// counts belong to the old mode; every mount hands the view shown the host's latest inputs.
class DesktopModeViews final {
public:
    // How a host makes and feeds each view. A maker may make nothing (a host without the
    // activities holder shows no grids).
    struct Host {
        std::function<DesktopListPanel *()> makeList;
        std::function<DesktopCalendarMode *()> makeCalendar;
        std::function<DesktopDaysMode *()> makeDays;
        std::function<DesktopTimelineMode *()> makeTimeline;
        std::function<DesktopListPanel::Params()> listParams;
        std::function<DesktopCalendarMode::Params()> calendarParams;
        std::function<DesktopDaysMode::Inputs()> daysInputs;
        std::function<DesktopTimelineMode::Inputs()> timelineInputs;
    };

    void mount(DesktopDisplayMode mode, const Host &host);
    // The view shown, none before the first mount.
    QWidget *view() const;

    // At most one is set: the view of the mode mounted last.
    QPointer<DesktopListPanel> list;
    QPointer<DesktopCalendarMode> calendar;
    QPointer<DesktopDaysMode> days;
    QPointer<DesktopTimelineMode> timeline;

private:
    std::optional<DesktopDisplayMode> m_mode;
};
