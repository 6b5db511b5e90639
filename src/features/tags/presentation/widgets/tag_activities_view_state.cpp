/*
 * Keeps the rules by which the mode, the anchor date, the calendar year and the day counts change
 * together, as plain value changes without signals. daysShown is the current span, while
 * chosenDays keeps the count of the days view when other views are opened.
 */
#include "features/tags/presentation/widgets/tag_activities_view_state.h"

#include "core/utils/calendar_day.h"

#include <algorithm>

TagActivitiesViewState TagActivitiesViewState::start(const QDateTime &now) {
    return {.mode = DesktopDisplayMode::list,
            .daysShown = 1,
            .chosenDays = 1,
            .anchor = now,
            .calendarYear = now.date().year(),
            .stepping = false};
}

QStringList TagActivitiesViewState::viewOrder() {
    return {QStringLiteral("list"), QStringLiteral("timeline"), QStringLiteral("days"),
            QStringLiteral("calendar")};
}

// With 3 days chosen, opening the calendar sets daysShown to kCalendarDays, and returning to the
// days view restores 3. The list leaves daysShown alone and turns stepping off, so step() then
// moves by one day.
void TagActivitiesViewState::chooseView(DesktopDisplayMode view) {
    mode = view;
    stepping = view != DesktopDisplayMode::list;
    switch (view) {
    case DesktopDisplayMode::list:
        break;
    case DesktopDisplayMode::calendar:
        daysShown = kCalendarDays;
        calendarYear = anchor.date().year();
        break;
    case DesktopDisplayMode::timeline:
        daysShown = 1;
        break;
    case DesktopDisplayMode::days:
        chosenDays = std::clamp(chosenDays, 1, kMaxChosenDays);
        daysShown = chosenDays;
        break;
    }
}

void TagActivitiesViewState::step(int direction) {
    if (mode == DesktopDisplayMode::calendar) {
        calendarYear += direction;
        return;
    }
    // Calendar days, not 24-hour steps: across a clock change a step near midnight would land on
    // the wrong day.
    anchor = anchor.addDays(qint64(direction) * (stepping ? daysShown : 1));
}

void TagActivitiesViewState::today(const QDateTime &now) {
    anchor = now;
    calendarYear = now.date().year();
}

void TagActivitiesViewState::openDayInTimeline(QDate day) {
    // An invalid anchor has no time of day to keep, so the day's start is used.
    anchor = anchor.isValid() ? localDateTime(day, anchor.time()) : day.startOfDay();
    mode = DesktopDisplayMode::timeline;
    daysShown = 1;
    stepping = true;
}

void TagActivitiesViewState::daysReported(int days) {
    daysShown = days;
    // A count outside this range is shown but not remembered, and the mode stays as it was.
    if (days >= 1 && days <= kMaxChosenDays) {
        chosenDays = days;
        mode = DesktopDisplayMode::days;
        stepping = true;
    }
}
