#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_views.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/domain/entities/knowledge_item_patch.h"
#include "features/tags/presentation/widgets/tag_activities_view_state.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>

class ActivitiesBloc;
class Clock;
class DesktopActivitiesHeader;
class DesktopCalendarMode;
class DesktopDaysMode;
class DesktopListPanel;
class DesktopModeBar;
class DesktopTimelineMode;
class SettingsBloc;

// The activities of a tag's page on wider windows: the section's title, the mode bar in the order
// chosen in the settings (list, timeline, days, calendar until they are read) and the view it
// chooses, only as tall as its content (the page scrolls). It starts in the list on today; a change
// of view or of the days shown scales the new view in from 0.96, never the first showing.
class TagActivitiesDesktop final : public KitWidget {
    Q_OBJECT
public:
    struct Dependencies {
        ActivitiesBloc &activities;
        Clock &clock;
        const SettingsBloc *settings = nullptr;
        // Sets these fields of a stored page, never a whole copy of it.
        std::function<void(const QString &id, const KnowledgeItemPatch &patch)> onKnowledgeUpdate;
        std::function<void(const QString &)> onKnowledgeDelete;
        std::function<void(const KnowledgeItem &)> onOpenKnowledgeItem;
    };
    static constexpr double kTimelineHeight = 560;

    explicit TagActivitiesDesktop(Dependencies dependencies, QWidget *parent = nullptr);
    ~TagActivitiesDesktop() override;

    void setData(QList<Activity> activities, QList<ActivityException> exceptions, QList<Tag> tags,
                 QList<KnowledgeItem> pages);
    const TagActivitiesViewState &viewState() const { return m_state; }
    const QList<Activity> &activities() const { return m_activities; }
    const QList<ActivityException> &exceptions() const { return m_exceptions; }
    DesktopActivitiesHeader *title() const { return m_title; }
    DesktopModeBar *modeBar() const { return m_bar; }
    DesktopListPanel *listPanel() const;
    DesktopCalendarMode *calendarMode() const;
    DesktopDaysMode *daysMode() const;
    DesktopTimelineMode *timelineMode() const;
    bool isScalingIn() const { return m_scaleIn.isRunning(); }

    void apply(TagActivitiesViewState next);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The section's height changed; the page lays out again.
    void heightChanged();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QStringList modeOrder() const;
    void mountView();
    void layoutSection();
    QWidget *view() const;
    void startScaleIn();
    int barTop() const;

    Dependencies m_deps;
    QStringList m_modeOrder;
    TagActivitiesViewState m_state;
    QList<Activity> m_activities;
    QList<ActivityException> m_exceptions;
    QList<Tag> m_tags;
    QList<KnowledgeItem> m_pages;
    DesktopActivitiesHeader *m_title;
    DesktopModeBar *m_bar;
    DesktopModeViews m_views;
    AnimationController m_scaleIn;
    QPointer<QWidget> m_scaleLayer;
    int m_lastHeight = -1;
};
