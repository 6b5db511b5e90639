#pragma once

#include "features/activities/presentation/widgets/activities_page/desktop_display_mode.h"

#include <QDateTime>

#include <optional>

// What the desktop page shows: the mode, the days of the days grid, the selected day and the
// year of the calendar. A value, so every transition can be checked without a window.
struct DesktopShellViewState {
    // Marks the calendar in `daysCount`; it is not a number of days.
    static constexpr int kCalendarDays = 30;

    DesktopDisplayMode mode = DesktopDisplayMode::timeline;
    int daysCount = 1;
    int lastDaysCount = 1;
    QDateTime selectedDate;
    int calendarYear = 0;

    static DesktopShellViewState start(const QDateTime &now, QStringView firstModeKey);

    void changeMode(DesktopDisplayMode next);
    void previous() { step(-1); }
    void next() { step(1); }
    void today(const QDateTime &now);
    void selectDay(const QDateTime &day) { selectedDate = day; }
    void changeDaysCount(int count);
    // A day of the year calendar opens the timeline on it.
    void openDayInTimeline(QDate day);

    // The days the progress and the mode bar's label cover.
    int shownDays() const { return mode == DesktopDisplayMode::days ? daysCount : 1; }
    // In the days grid and the timeline, the selected day at the current time of day.
    std::optional<QDateTime> initialDueDate(const QDateTime &now) const;

    bool operator==(const DesktopShellViewState &) const = default;

private:
    void step(int direction);
};
