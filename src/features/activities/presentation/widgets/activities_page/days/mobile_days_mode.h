#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/activities/presentation/controllers/timeline_mutation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class ActivitiesBloc;
class Clock;
class DaysTimeGrid;

// The days mode of the compact activities page: 1 to 14 day columns from `startDay`, laid out
// at full height inside the host's scroll view, which it also scrolls while a block is dragged
// near its edges. The host gives the current time.
class MobileDaysMode final : public KitWidget, private TimelineMutationHost {
    Q_OBJECT
public:
    struct Inputs {
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        QDate startDay;
        int daysCount = 3;
        QDateTime now;
        std::function<void()> onRefresh;
    };
    using DetailOpener = std::function<void(QWidget *context, std::optional<Activity> activity,
                                            QDateTime initialDueDate, std::function<void()> onClosed)>;

    MobileDaysMode(ActivitiesBloc &bloc, Clock &clock, Inputs inputs, QWidget *parent = nullptr);
    ~MobileDaysMode() override;

    void setInputs(Inputs inputs);
    void setDetailOpener(DetailOpener opener) { m_openDetail = std::move(opener); }
    void setScopePrompt(TimelineMutationController::ScopePrompt prompt);
    DaysTimeGrid *grid() const { return m_grid; }

private:
    bool isTimelineShown() const override { return isVisible(); }
    void onTimelineRefresh() override;
    void openDetail(std::optional<Activity> activity, QDateTime at);

    ActivitiesBloc &m_bloc;
    Clock &m_clock;
    Inputs m_inputs;
    DetailOpener m_openDetail;
    std::unique_ptr<TimelineMutationController> m_mutations;
    DaysTimeGrid *m_grid = nullptr;
};
