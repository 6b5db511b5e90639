/*
 * Declares the row of two arrow buttons around a date pill; its owner passes everything it shows
 * and calls in one Params value, which the widget keeps so that it can relabel itself later.
 */
#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/widgets/activities_page/desktop_display_mode.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>

#include <functional>

class CalendarPickerPill;
class NavIconButton;

// Previous, the date pill and next, for the desktop mode bar.
class DayNavigation final : public KitWidget {
    Q_OBJECT
public:
    struct Params {
        DesktopDisplayMode mode = DesktopDisplayMode::list;
        int daysCount = 1;
        QDateTime selectedDate;
        // Read in calendar mode alone, where it becomes the label.
        int calendarYear = 0;
        // An empty `onPrev` or `onNext` makes its button do nothing. `onToday` goes to the pill.
        std::function<void()> onPrev, onNext, onToday;
        std::function<void(QDate)> onDaySelected;
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        double progress = 0;
        std::function<void(QDate)> onOpenStatistics;
    };

    explicit DayNavigation(QWidget *parent = nullptr);
    void setParams(Params params);
    CalendarPickerPill *pill() const { return m_pill; }
    NavIconButton *previousButton() const { return m_previous; }
    NavIconButton *nextButton() const { return m_next; }

protected:
    void retranslate() override;
    void environmentChanged() override;

private:
    void applyToPill();

    Params m_params;
    // The three parts are children of this widget, which destroys them.
    NavIconButton *m_previous;
    NavIconButton *m_next;
    CalendarPickerPill *m_pill;
};
