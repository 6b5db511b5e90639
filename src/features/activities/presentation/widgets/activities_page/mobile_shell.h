#pragma once

#include "core/async/subscription.h"
#include "features/activities/presentation/widgets/activities_page/compact_view_mode.h"
#include "features/activities/presentation/widgets/activities_page/days/mobile_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/mobile_timeline_mode.h"
#include "features/activities/presentation/widgets/activities_page/timeline_display_mode.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ActivityTemplatesBloc;
class AnimationController;
class AppSlider;
class CalendarPickerPill;
class Clock;
class CollapsedModePicker;
class DaysCountSwitcher;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SettingsAvatarButton;
class TemplatesButtonMobile;

// The activities page on compact windows: one scrolling column of header, mode bar and the view
// of the current mode, with a floating bar that slides in once the header has scrolled away
// (and always in the calendar). It owns the view state; the hosted views send the changes.
class MobileShell final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onRefresh;
        std::function<void()> onOpenSettings;
        std::function<void(bool isList)> onViewModeChanged;
        bool embedded = false;
        std::optional<QStringList> modeOrder;
        bool initialViewIsList = true;
        TimelineDisplayMode initialDisplayMode = TimelineDisplayMode::timeline;
        CompactViewDependencies dependencies;
        // With it and the activities holder, the header carries the templates button.
        ActivityTemplatesBloc *templates = nullptr;
        // The date card's statistics button, called once the card has closed.
        std::function<void(QDate)> onOpenStatistics;
        // None: the animation clock, which is the system clock outside tests.
        Clock *clock = nullptr;
    };

    static constexpr double kCollapseAt = 113;
    static constexpr double kExpandAt = 80;

    explicit MobileShell(Options options, QWidget *parent = nullptr);
    ~MobileShell() override;

    void setData(QList<Activity> activities, QList<ActivityException> exceptions);
    const QList<Activity> &activities() const { return m_activities; }
    const Options &options() const { return m_options; }

    std::optional<QDateTime> getInitialDueDateForNewActivity() const;
    void scrollToActivity(const Activity &activity);
    void toggleViewMode();

    // What the bars do; public so every control has a keyboard-reachable path and tests can drive it.
    void toggleViewModeFromBar();
    void applyDisplayMode(TimelineDisplayMode mode);
    void changeDisplayModeFromBar(TimelineDisplayMode mode);
    void onDaysCountChanged(int count, bool resetScroll = true);
    void goToToday();
    void setStartDay(QDate day);
    void shiftDays(int n);
    void dayTappedInCalendar(QDate day);

    ViewMode viewMode() const { return m_viewMode; }
    TimelineDisplayMode displayMode() const { return m_displayMode; }
    int daysCount() const { return m_daysCount; }
    int lastDaysCount() const { return m_lastDaysCount; }
    QDate startDay() const { return m_startDay; }
    QDateTime now() const { return m_now; }
    bool headerCollapsed() const { return m_headerCollapsed; }
    QStringList modeOrder() const;
    QString rangeLabel() const;
    // Completion of the shown days for the mode bar's pill: one day in the list and the
    // single-day timeline, 0 in the calendar.
    double progress() const;

    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *floatingBar() const { return m_floating; }
    // Visibility of the floating bar, 0 to 1, as drawn now.
    double floatingBarShown() const;
    MobileTimelineMode *timelineView() const { return m_timeline; }
    MobileDaysMode *daysView() const { return m_days; }
    CalendarPickerPill *modeBarPill() const { return m_modeBarPill; }
    CalendarPickerPill *floatingPill() const { return m_floatingPill; }
    TemplatesButtonMobile *templatesButton() const { return m_templatesButton; }
    AppSlider *daysSlider() const { return m_slider; }
    QLabel *daysSliderLabel() const { return m_sliderValue; }
    QWidget *calendarView() const { return m_calendar; }
    DaysCountSwitcher *switcher() const { return m_switcher; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    Clock &clock() const;
    void tick();
    void onScroll(double offset);
    void setHeaderCollapsed(bool collapsed, bool animate);
    void applyLook();
    void sync();
    void syncView();
    void syncBars();
    void placeFloatingBar();
    double scrollOffset() const;
    void jumpToTop();
    void animateScrollTo(double logicalY);
    QWidget *buildModeRow(bool floating);
    void openTemplates();

    Options m_options;
    QList<Activity> m_activities;
    QList<ActivityException> m_exceptions;

    ViewMode m_viewMode = ViewMode::list;
    TimelineDisplayMode m_displayMode = TimelineDisplayMode::timeline;
    int m_daysCount = 1;
    int m_lastDaysCount = 1;
    QDate m_startDay;
    QDateTime m_now;
    bool m_headerCollapsed = false;
    bool m_deferSync = false;
    Subscription m_tick;

    QScrollArea *m_scroll = nullptr;
    DaysCountSwitcher *m_switcher = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    TemplatesButtonMobile *m_templatesButton = nullptr;
    CollapsedModePicker *m_headerPicker = nullptr;
    SettingsAvatarButton *m_settingsButton = nullptr;
    QWidget *m_modeBar = nullptr;
    CalendarPickerPill *m_modeBarPill = nullptr;
    QList<QWidget *> m_modeBarSteps;
    AppSlider *m_slider = nullptr;
    QLabel *m_sliderValue = nullptr;
    QPointer<MobileTimelineMode> m_timeline;
    QPointer<MobileDaysMode> m_days;
    QPointer<QWidget> m_calendar;
    QWidget *m_trailing = nullptr;

    QWidget *m_floating = nullptr;
    QWidget *m_floatingShadow = nullptr;
    QWidget *m_floatingDayControls = nullptr;
    CalendarPickerPill *m_floatingPill = nullptr;
    CollapsedModePicker *m_floatingPicker = nullptr;
    std::unique_ptr<AnimationController> m_floatingAnimation;
    double m_floatingFrom = 0;
    double m_floatingTo = 0;
    double m_floatingShown = 0;
    // The progress is cached per list, start and day count.
    mutable struct {
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        QDate start;
        int count = -1;
        double value = 0;
    } m_progress;
    std::unique_ptr<AnimationController> m_scrollAnimation;
    double m_scrollFrom = 0;
    double m_scrollTo = 0;
};
