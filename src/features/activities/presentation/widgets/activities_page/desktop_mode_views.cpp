/*
 * Keeps one view alive for the current mode: mount() retires the old view and asks the host for a
 * new one only when the mode differs, then feeds whichever pointer is set.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_mode_views.h"

void DesktopModeViews::mount(DesktopDisplayMode mode, const Host &host) {
    if (m_mode != mode) {
        for (QWidget *old : {static_cast<QWidget *>(list), static_cast<QWidget *>(calendar),
                             static_cast<QWidget *>(days), static_cast<QWidget *>(timeline)}) {
            if (!old) continue;
            old->hide();
            // Deferred, so a mount started from one of the old view's own handlers does not
            // destroy it while it is still running.
            old->deleteLater();
        }
        // Cleared at once: the old view lives on until the event loop deletes it, and must not
        // be fed or shown meanwhile.
        list = nullptr;
        calendar = nullptr;
        days = nullptr;
        timeline = nullptr;
        // Recorded even if the maker returns null, so mounting the same mode again does not call
        // it again.
        m_mode = mode;
        switch (mode) {
        case DesktopDisplayMode::list:
            list = host.makeList();
            break;
        case DesktopDisplayMode::calendar:
            calendar = host.makeCalendar();
            break;
        case DesktopDisplayMode::days:
            days = host.makeDays();
            break;
        case DesktopDisplayMode::timeline:
            timeline = host.makeTimeline();
            break;
        }
    }
    // Also reached when the mode is unchanged, which is how a standing view gets fresh inputs.
    if (list) list->setParams(host.listParams());
    if (calendar) calendar->setParams(host.calendarParams());
    if (days) days->setInputs(host.daysInputs());
    if (timeline) timeline->setInputs(host.timelineInputs());
}

QWidget *DesktopModeViews::view() const {
    if (list) return list;
    if (calendar) return calendar;
    if (days) return days;
    return timeline;
}
