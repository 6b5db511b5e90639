#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_views.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell_view_state.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/domain/entities/knowledge_item_patch.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>
#include <optional>

class ActivitiesBloc;
class ActivityTemplatesBloc;
class DesktopCalendarMode;
class DesktopDaysMode;
class DesktopListPanel;
class DesktopModeBar;
class DesktopTimelineMode;
class KnowledgeBloc;
class QScrollArea;
class QScrollBar;
class SettingsBloc;
class SidewaysScrollBar;

// The activities page on medium and wide windows: the title, the mode bar and the view of the
// mode. In the timeline and the days grid the chrome stays put above them; in the list and the
// calendar chrome and view scroll as one. It owns the view state; the page root feeds it the lists.
class DesktopShell final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        // Sets these fields of a stored page, never a whole copy of it.
        std::function<void(const QString &id, const KnowledgeItemPatch &patch)> onKnowledgeUpdate;
        std::function<void(const QString &)> onKnowledgeDelete;
        // Where the views send their events, and the mode order and time format. Both outlive
        // the shell; without them the shell only shows.
        ActivitiesBloc *activitiesBloc = nullptr;
        SettingsBloc *settings = nullptr;
        // With it the mode bar carries the templates button.
        ActivityTemplatesBloc *templatesBloc = nullptr;
        // Opens a linked page in the editor; without it the page links open nothing.
        KnowledgeBloc *knowledgeBloc = nullptr;
    };

    explicit DesktopShell(Options options, QWidget *parent = nullptr);
    ~DesktopShell() override;

    void setData(QList<Activity> activities, QList<ActivityException> exceptions);
    void setSideData(QList<Tag> tags, QList<KnowledgeItem> knowledgeItems);
    const QList<Activity> &activities() const { return m_activities; }
    const QList<ActivityException> &exceptions() const { return m_exceptions; }
    const Options &options() const { return m_options; }

    // The selected day at the current time of day in the days grid and the timeline; none in the
    // list and the calendar.
    std::optional<QDateTime> getInitialDueDateForNewActivity() const;
    // Scrolls the list to the activity's row; false when the shown view has no such row.
    bool scrollToActivity(const Activity &activity);

    const DesktopShellViewState &viewState() const { return m_state; }
    DesktopModeBar *modeBar() const { return m_bar; }
    DesktopListPanel *listPanel() const;
    DesktopCalendarMode *calendarMode() const;
    DesktopDaysMode *daysMode() const;
    DesktopTimelineMode *timelineMode() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    // Scrolls the list's table sideways; shown while the table is wider than the list.
    QScrollBar *sidewaysBar() const;
    // Whether the mode's scale-in is playing.
    bool isScalingIn() const { return m_scaleIn.isRunning(); }
    double progress() const;

    // The operations of the mode bar, for the keyboard and for tests.
    void changeMode(DesktopDisplayMode mode);
    void previous();
    void next();
    void today();
    void selectDay(QDate day);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(DesktopShellViewState next);
    void rebuild();
    void mountView();
    void layoutShell();
    // The timeline or the days grid: a view that fills the height under the chrome.
    QWidget *scrollingView() const;
    void followSideways();
    void startScaleIn();
    QStringList modeOrder() const;
    void openStatistics(QDate day);

    Options m_options;
    QList<Activity> m_activities;
    QList<ActivityException> m_exceptions;
    QList<Tag> m_tags;
    QList<KnowledgeItem> m_knowledgeItems;
    DesktopShellViewState m_state;

    QWidget *m_chrome;
    DesktopModeBar *m_bar;
    QScrollArea *m_scroll;
    SidewaysScrollBar *m_sideways;
    QWidget *m_content;
    DesktopModeViews m_views;

    // The mode change's scale-in plays over a snapshot of the new view's visible part, so a view
    // laid out at full height is never rendered whole.
    AnimationController m_scaleIn;
    QPointer<QWidget> m_scaleLayer;

    // The progress is cached per list, start and day count.
    mutable struct {
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        QDate start;
        int count = -1;
        double value = 0;
    } m_progress;
};
