#pragma once

#include "features/activities/presentation/widgets/activities_page/day_navigation.h"

#include <QPointer>
#include <QStringList>

class ModeSwitcher;
class QHBoxLayout;

// The desktop page's bar: the mode tabs on the left, the day navigation and, when given, the
// templates button on the right.
class DesktopModeBar final : public KitWidget {
    Q_OBJECT
public:
    struct Params {
        DesktopDisplayMode mode = DesktopDisplayMode::list;
        QStringList modeOrder;
        int daysCount = 1;
        QDateTime selectedDate;
        int calendarYear = 0;
        std::function<void(DesktopDisplayMode)> onModeChanged;
        std::function<void()> onPrev, onNext, onToday;
        std::function<void(QDate)> onDaySelected;
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        double progress = 0;
        std::function<void(QDate)> onOpenStatistics;
    };

    explicit DesktopModeBar(QWidget *parent = nullptr);
    void setParams(Params params);
    // Shown at the right end; the bar takes it.
    void setTemplatesButton(QWidget *button);

    ModeSwitcher *modeSwitcher() const { return m_switcher; }
    DayNavigation *dayNavigation() const { return m_navigation; }

protected:
    void environmentChanged() override;

private:
    Params m_params;
    ModeSwitcher *m_switcher;
    DayNavigation *m_navigation;
    QPointer<QWidget> m_templates;
    QHBoxLayout *m_row;
};
