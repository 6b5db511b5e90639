#pragma once

// The compact day timeline is built elsewhere; this keeps its name and inputs so the compact
// shell can host it until it lands. It shows the real compact list.

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/widgets/activities_page/compact_view_mode.h"
#include "features/activities/presentation/widgets/activities_page/shared/occurrence_exception_index.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>

#include <functional>
#include <optional>

class ActivitiesBloc;
class MobileListMode;
class SettingsBloc;

// What the hosted views send their changes through; absent in views that only show.
struct CompactViewDependencies {
    ActivitiesBloc *activities = nullptr;
    SettingsBloc *settings = nullptr;
};

class MobileTimelineMode final : public KitWidget {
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
    MobileTimelineMode(CompactViewDependencies dependencies, Inputs inputs, QWidget *parent = nullptr);
    void setInputs(Inputs inputs);

    Activity resolveActivity(const Activity &activity, QDate day);
    // Where the activity's row sits in this view, for the shell's scroll to it.
    std::optional<double> rowTop(const Activity &activity) const;
    MobileListMode *list() const { return m_list; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void completeActivity(const Activity &activity);
    void reorderUntimed(int oldIndex, int newIndex, const QList<Activity> &list);

    CompactViewDependencies m_deps;
    Inputs m_inputs;
    MobileListMode *m_list = nullptr;
    // The exceptions the index was made of; it points into this copy.
    QList<ActivityException> m_indexedExceptions;
    OccurrenceExceptionIndex m_exceptionIndex;
};
