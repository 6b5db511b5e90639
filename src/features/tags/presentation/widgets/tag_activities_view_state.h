#pragma once

#include "features/activities/presentation/widgets/activities_page/desktop_display_mode.h"

#include <QDateTime>
#include <QStringList>

// What the tag page's desktop activities section shows. It starts in the list on today whatever
// the activities page shows. A value, so each change can be checked without a window.
struct TagActivitiesViewState {
    static constexpr int kCalendarDays = 30;
    static constexpr int kMaxChosenDays = 7;

    DesktopDisplayMode mode = DesktopDisplayMode::list;
    int daysShown = 1;
    // The days view's own number, kept while the calendar shows 30.
    int chosenDays = 1;
    QDateTime anchor;
    int calendarYear = 0;
    // Previous and next move by the days shown (on) or by one day (off).
    bool stepping = false;

    static TagActivitiesViewState start(const QDateTime &now);
    // The order of the mode bar's buttons on the tag page until the settings are read.
    static QStringList viewOrder();

    void chooseView(DesktopDisplayMode view);
    void previous() { step(-1); }
    void next() { step(1); }
    void today(const QDateTime &now);
    void pickDate(const QDateTime &date) { anchor = date; }
    // A day picked in the year calendar opens the timeline on it.
    void openDayInTimeline(QDate day);
    // The days view reports a new number of days.
    void daysReported(int days);

    bool operator==(const TagActivitiesViewState &) const = default;

private:
    void step(int direction);
};
