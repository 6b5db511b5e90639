#pragma once

#include "core/async/subscription.h"
#include "core/settings/domain/entities/settings_enums.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/controllers/timeline_drag_selection.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "features/activities/presentation/widgets/activities_page/shared/activity_completion_feedback.h"
#include "features/activities/presentation/widgets/activities_page/timeline/components/block/horizontal_activity_block.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_grouping.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_activity_positioner.h"
#include "features/activities/presentation/widgets/activities_page/timeline/timeline_day_loader.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>

class ActivitiesBloc;
class Clock;
class TimelineBlockLooks;
class TimelineCanvas;

// The timeline mode of the desktop activities page: days side by side around the selected day,
// 1200 px each, one lane per block of a day under the hour band. Double click creates, a click
// opens, the box beside a block completes, drags move and resize, a rubber band selects, and
// parents expand on their day. One painted canvas over a cached layout; hover and drags repaint
// only the blocks they touch. More days load 5 at a time near either end.
class DesktopTimelineMode final : public KitWidget, private TimelineDragHost {
    Q_OBJECT
public:
    struct Inputs {
        QList<Activity> activities;
        // Day offset 0; only its date counts.
        QDateTime selectedDate;
        std::function<void()> onRefresh;
        QList<ActivityException> exceptions;
        // False: as high as the content plus `bottomSpacing`, for a host that scrolls.
        bool scrollsItself = true;
        double bottomSpacing = 0;
    };
    // Opens the activity form: an activity to edit, or none to create, at a day.
    using DetailOpener = std::function<void(QWidget *context, std::optional<Activity> activity,
                                            QDateTime initialDueDate, std::function<void()> onClosed)>;

    // `bloc` is the app-wide activities holder; it and `clock` outlive the view.
    DesktopTimelineMode(ActivitiesBloc &bloc, Clock &clock, Inputs inputs, QWidget *parent = nullptr);
    ~DesktopTimelineMode() override;

    // New inputs, as a host rebuild gives them: a new day re-centres, the same lists keep the caches.
    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }
    void setTimeFormat(TimeFormat format);
    void setDetailOpener(DetailOpener opener) { m_openDetail = std::move(opener); }
    void setScopePrompt(TimelineMutationController::ScopePrompt prompt);

    TimelineCanvas *canvas() const { return m_canvas; }
    const TimelineLayout &timelineLayout() const { return m_layout; }
    const TimelineDayActivities &grouping() const { return m_grouping; }
    TimelineDragSelection &dragSelection() { return *m_drag; }
    int daysBefore() const override { return m_daysBefore; }
    int daysAfter() const override { return m_daysAfter; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool initialScrollDone() const { return m_initialScrollDone; }
    bool isParentExpanded(const QString &parentId, int dayOffset) const;
    void toggleParentExpand(const QString &parentId, int dayOffset);
    const QString &hoveredKey() const { return m_hoveredKey; }
    // The block the keyboard acts on: Tab moves it, Enter opens, Space completes.
    const QString &focusedKey() const { return m_focusedKey; }
    const std::optional<HoveredRelation> &hoveredRelation() const { return m_relation; }
    // The viewport point over a content point.
    QPointF viewportPointAt(QPointF content) const;
    // How many blocks the last paint drew.
    int lastPaintedBlocks() const { return m_lastPaintedBlocks; }
    TimelineBlockLooks &blockLooks() { return *m_looks; }

    static constexpr double kLoadThreshold = 6000;
    static constexpr int kLoadStep = TimelineDayLoader::kStep;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;

private:
    // TimelineDragHost
    bool isTimelineShown() const override { return isVisible(); }
    void onTimelineRefresh() override;
    std::optional<ScrollPosition> horizontalPosition() const override;
    void jumpHorizontal(double offset) override;
    double toLocalX(double globalX) const override;
    QDate baseDay() const override { return m_inputs.selectedDate.date(); }
    void selectionChanged() override;

    void relayout();
    void applyHeight();
    void paintItems(QPainter &painter, const QRectF &visible);
    QRectF viewportRectOf(const QRectF &content) const;
    void updateContent(const QRectF &content);
    QRectF visibleContent() const;
    double measureTitleWidth(const QString &title);

    bool mousePress(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);
    bool mouseDoubleClick(QMouseEvent *event);
    bool wheel(QWheelEvent *event);
    bool key(QKeyEvent *event);
    void hover(std::optional<QPointF> content);
    void focusNextBlock(bool forward);
    void setRelation(std::optional<HoveredRelation> relation);
    void updateDraggedBlock();
    void updateGroupDrag();
    // Repaints one block (and its toggle) whose look is running.
    void updateBlockLook(const QString &key);
    void updateMarquee();

    void onScroll();
    void loadMoreDays(bool before);
    void applyLoadedDays(const TimelineDayLoader::Request &request, TimelineDayLoader::Result loaded);
    bool isCurrent(const TimelineDayLoader::Request &request) const;
    void scrollToTime(QDate day, double hours, std::chrono::milliseconds duration);
    void scrollToNow();
    void animateScrollTo(double x, std::chrono::milliseconds duration);
    void tickNow();
    void createActivityAt(const QDateTime &at);
    void openDetail(const Activity &activity, QDate day);
    void complete(const Activity &activity, QDate day, QPointF globalPosition);

    ActivitiesBloc &m_bloc;
    Clock &m_clock;
    Inputs m_inputs;
    TimeFormat m_timeFormat = TimeFormat::h24;
    DetailOpener m_openDetail;
    ActivityCompletionFeedback m_completion;
    TimelineCanvas *m_canvas = nullptr;
    std::unique_ptr<TimelineMutationController> m_mutations;
    std::unique_ptr<TimelineDragSelection> m_drag;

    int m_daysBefore = 7;
    int m_daysAfter = 7;
    QDateTime m_now;
    Subscription m_nowTimer;
    Subscription m_loadTimer;
    bool m_loadingMore = false;
    bool m_initialScrollDone = false;
    bool m_firstShowDone = false;
    QHash<QString, double> m_titleWidths;
    QHash<QString, bool> m_expandedParents;
    // Counts expansion changes, so a load computed before one is dropped.
    int m_expansionGeneration = 0;
    TimelineDayListCache m_dayLists;
    TimelineDayActivities m_grouping;
    TimelineLayout m_layout;
    // Each day's visible list and layout, kept until its list or its parents' expansion changes;
    // loading more days lays out only the new ones.
    using DayCache = TimelineLaidOutDay;
    QHash<int, DayCache> m_dayCache;
    TimelineDayLoader *m_loader = nullptr;
    TimelineBlockLooks *m_looks = nullptr;
    QDate m_cachedBase;
    const Activity *m_cachedActivities = nullptr;
    qsizetype m_cachedActivitiesSize = -1;
    const ActivityException *m_cachedExceptions = nullptr;
    qsizetype m_cachedExceptionsSize = -1;
    QHash<QString, QStringList> m_children;

    // The pointer.
    struct Press {
        enum class Kind { block, completionZone, titleZone, toggle, marquee } kind = Kind::marquee;
        // The block's key, or the toggle's parent and day.
        QString key;
        QString toggleParent;
        int toggleDay = 0;
        QPointF startGlobal;
        double startLocalX = 0;
        bool dragStarted = false;
        bool moved = false;
    };
    std::optional<Press> m_press;
    QString m_hoveredKey;
    QString m_focusedKey;
    std::optional<HoveredRelation> m_relation;
    QRectF m_lastDragRect;
    QRectF m_lastGroupRect;
    QRectF m_lastMarquee;
    QRegion m_paintRegion;
    int m_lastPaintedBlocks = 0;

    // The animated horizontal scroll.
    AnimationController m_scrollAnimation;
    double m_scrollFrom = 0;
    double m_scrollTo = 0;
};
