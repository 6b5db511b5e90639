#pragma once

#include "features/activities/presentation/widgets/activities_page/day_navigation.h"

#include <QPointer>
#include <QStringList>

class ModeSwitcher;

// The desktop page's bar: the mode tabs on the left, the day navigation and, when given, the
// templates button on the right. Where one row cannot hold them all, the navigation and the
// button move to a second row under the tabs, so no control is squeezed or cut; its height then
// follows its width.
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
    QWidget *templatesButton() const { return m_templates; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    struct Arrangement {
        bool stacked = false;
        int inset = 0;
    };
    Arrangement arrangementFor(int width) const;
    // The navigation with the templates button after it.
    int trailingWidth() const;
    int rowHeight() const;
    void place();

    Params m_params;
    ModeSwitcher *m_switcher;
    DayNavigation *m_navigation;
    QPointer<QWidget> m_templates;
    // The height last asked of the holder, to ask again only when a change moves it.
    int m_placedHeight = -1;
};
