/*
 * Computes each transition of the page's view state from its old value and its arguments, with the
 * current time passed in by the caller. The day count is overwritten by the timeline and the
 * calendar, while a second field remembers the grid's last choice.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_shell_view_state.h"

#include "core/utils/calendar_day.h"

#include <algorithm>

DesktopShellViewState DesktopShellViewState::start(const QDateTime &now, QStringView firstModeKey) {
    DesktopShellViewState state;
    state.selectedDate = now;
    state.calendarYear = now.date().year();
    state.changeMode(DesktopDisplayModes::fromKey(firstModeKey));
    return state;
}

void DesktopShellViewState::changeMode(DesktopDisplayMode next) {
    mode = next;
    switch (next) {
    case DesktopDisplayMode::list:
        // The list leaves the day count as it was; shownDays() does not read it in this mode.
        break;
    case DesktopDisplayMode::calendar:
        daysCount = kCalendarDays;
        calendarYear = selectedDate.date().year();
        break;
    case DesktopDisplayMode::timeline:
        daysCount = 1;
        break;
    case DesktopDisplayMode::days:
        // With 3 days chosen, going to the timeline sets 1, and coming back restores 3.
        daysCount = std::clamp(lastDaysCount, 1, 7);
        break;
    }
}

void DesktopShellViewState::step(int direction) {
    if (mode == DesktopDisplayMode::calendar) {
        calendarYear += direction;
        return;
    }
    // Calendar days, not 24-hour steps: a clock change never skips or repeats a day. A time of
    // day that the new day skips comes out after the gap.
    const int days = mode == DesktopDisplayMode::days ? daysCount : 1;
    // The days grid moves by its full width: three days from 10 May step to 13 May.
    selectedDate = localDateTime(selectedDate.date().addDays(qint64(direction) * days), selectedDate.time());
}

void DesktopShellViewState::today(const QDateTime &now) {
    selectedDate = now;
    calendarYear = now.date().year();
}

void DesktopShellViewState::changeDaysCount(int count) {
    daysCount = count;
    // A count outside 1 to 7 is stored, but neither switches the mode nor replaces the remembered
    // one.
    if (count >= 1 && count <= 7) {
        lastDaysCount = count;
        mode = DesktopDisplayMode::days;
    }
}

void DesktopShellViewState::openDayInTimeline(QDate day) {
    selectedDate = day.startOfDay();
    mode = DesktopDisplayMode::timeline;
    daysCount = 1;
}

std::optional<QDateTime> DesktopShellViewState::initialDueDate(const QDateTime &now) const {
    if (mode != DesktopDisplayMode::days && mode != DesktopDisplayMode::timeline) return std::nullopt;
    const QTime time = now.time();
    // Rebuilt from whole seconds, which drops the milliseconds.
    return localDateTime(selectedDate.date(), QTime(time.hour(), time.minute(), time.second()));
}
