#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "features/activities/presentation/widgets/activities_page/compact_view_mode.h"
#include "features/activities/presentation/widgets/activities_page/reschedule_sheet.h"
#include "features/activities/presentation/widgets/activities_page/shared/occurrence_exception_index.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ActivitiesBloc;
class Clock;
class EmptyState;
class MobileListMode;
class SettingsBloc;
class TimelineColumn;

// What the hosted views send their changes through; absent in views that only show.
struct CompactViewDependencies {
    ActivitiesBloc *activities = nullptr;
    SettingsBloc *settings = nullptr;
    // None: the app's animation clock.
    Clock *clock = nullptr;
};

// The compact page's content for one day: the day list in the list view, the day's timeline
// in the timeline view, and an empty state with a create button when the chosen view has
// nothing. It owns the actions both views share (open, complete, reorder, reschedule) and the
// cache of occurrences resolved for a day, which lasts while the input lists are the same.
class MobileTimelineMode final : public KitWidget, private TimelineMutationHost {
    Q_OBJECT
public:
    struct Inputs {
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        QDate selectedDay;
        QDateTime now;
        bool isDark = false;
        ViewMode viewMode = ViewMode::list;
        bool embedded = false;
        std::function<void()> onRefresh;
    };
    using DetailOpener = std::function<void(QWidget *context, std::optional<Activity> activity,
                                            QDateTime initialDueDate, std::function<void()> onClosed)>;
    using SheetOpener = std::function<void(QWidget *context, const Activity &activity, QDate day,
                                           std::function<void(std::optional<RescheduleResult>)> done)>;

    static constexpr double kListHeader = 20;
    static constexpr double kListBottomPadding = 120;
    static constexpr double kEmbeddedEmptyMargin = 40;
    static constexpr double kEmptyLift = 21;

    MobileTimelineMode(CompactViewDependencies dependencies, Inputs inputs, QWidget *parent = nullptr);
    ~MobileTimelineMode() override;

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }

    // The activity on `day` with its exception applied, cached per id and day while the two
    // input lists are the very same lists.
    Activity resolveActivity(const Activity &activity, QDate day);
    int resolveCacheSize() const { return int(m_resolved.size()); }
    // Where the activity's row sits in this view, for the shell's scroll to it.
    std::optional<double> rowTop(const Activity &activity) const;

    // The start and end a reschedule choice stands for, as the form reads its times: an end earlier
    // on the clock than the start is on the following day.
    static std::pair<QDateTime, std::optional<QDateTime>> rescheduledTimes(const RescheduleResult &result);

    void createActivity();
    void rescheduleActivity(const Activity &activity);

    MobileListMode *list() const { return m_list; }
    TimelineColumn *column() const { return m_column; }
    EmptyState *emptyState() const { return m_empty; }

    void setDetailOpener(DetailOpener opener) { m_openDetail = std::move(opener); }
    void setSheetOpener(SheetOpener opener) { m_openSheet = std::move(opener); }
    void setScopePrompt(TimelineMutationController::ScopePrompt prompt);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void retranslate() override;

private:
    enum class Shown { list, timeline, empty };

    bool isTimelineShown() const override { return isVisible(); }
    void onTimelineRefresh() override;
    void checkLists();
    void refreshView();
    void rebuildEmptyState();
    void openDetail(const Activity &activity, QDate day);
    void completeActivity(const Activity &activity);
    void reorderUntimed(int oldIndex, int newIndex, const QList<Activity> &list);
    Clock &clock() const;
    double pageHeight() const;
    void place();

    CompactViewDependencies m_deps;
    Inputs m_inputs;
    Shown m_shown = Shown::empty;
    DetailOpener m_openDetail;
    SheetOpener m_openSheet;
    std::unique_ptr<TimelineMutationController> m_mutations;

    MobileListMode *m_list = nullptr;
    TimelineColumn *m_column = nullptr;
    EmptyState *m_empty = nullptr;
    bool m_emptyForEmptyStore = false;
    QPointer<QWidget> m_viewport;
    QSize m_lastHint;

    QHash<QString, Activity> m_resolved;
    QList<Activity> m_resolvedActivities;
    QList<ActivityException> m_resolvedExceptions;
    // Points into m_resolvedExceptions.
    OccurrenceExceptionIndex m_exceptionIndex;
    // The day's timeline rows, kept while the lists and the day are the same.
    QList<Activity> m_dayActivities;
    QDate m_dayActivitiesFor;
    bool m_dayActivitiesValid = false;
};
