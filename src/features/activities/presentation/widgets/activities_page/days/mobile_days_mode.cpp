/*
 * Shows the compact day grid alone in a column and routes its clicks and time changes to the
 * detail overlay and the mutation controller. It runs no timer: setInputs pushes days, data and
 * time to the grid together, so the shown time advances when the host calls it. The host is asked
 * for fresh data through onRefresh.
 */
#include "features/activities/presentation/widgets/activities_page/days/mobile_days_mode.h"

#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/recurring_time_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

QCoro::Task<std::optional<ActivitySeriesEditChoice>> askCompactScope(QPointer<QWidget> context) {
    if (!context) co_return std::nullopt;
    co_return co_await showRecurringTimeDialog(context);
}

} // namespace

MobileDaysMode::MobileDaysMode(ActivitiesBloc &bloc, Clock &clock, Inputs inputs, QWidget *parent)
    : KitWidget(parent), m_bloc(bloc), m_clock(clock), m_inputs(std::move(inputs)) {
    m_openDetail = [](QWidget *context, std::optional<Activity> activity, QDateTime initialDueDate,
                      std::function<void()> onClosed) {
        const bool creating = !activity;
        showActivityDetailOverlay(context, std::move(activity), initialDueDate,
                                  creating ? std::optional(ActivityType::task) : std::nullopt, std::nullopt,
                                  std::move(onClosed));
    };
    // The prompt holds a guarded pointer instead of this, so askCompactScope can tell that the
    // view is gone and return no choice.
    setScopePrompt([context = QPointer<QWidget>(this)] { return askCompactScope(context); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_grid = new DaysTimeGrid(clock, false, this);
    column->addWidget(m_grid);
    m_grid->setCallbacks({
        .onCreateAt = [this](QDate, QDateTime at) { openDetail(std::nullopt, at); },
        .onOpen = [this](const Activity &activity, QDate day) { openDetail(activity, day.startOfDay()); },
        .onComplete = {},
        .onChangeTime = [this](const Activity &activity, QDateTime start, std::optional<QDateTime> end,
                               QDate day) { m_mutations->changeActivityTime(activity, start, end, day); },
    });
    // Passes a copy of the stored inputs, which setInputs moves back into the same member, so
    // construction and later updates share one path. The grid must exist by now.
    setInputs(m_inputs);
}

MobileDaysMode::~MobileDaysMode() = default;

void MobileDaysMode::setScopePrompt(TimelineMutationController::ScopePrompt prompt) {
    TimelineMutationHost &host = *this;
    m_mutations = std::make_unique<TimelineMutationController>(host, m_bloc, m_clock, std::move(prompt));
}

void MobileDaysMode::setInputs(Inputs inputs) {
    m_inputs = std::move(inputs);
    // A count of 0 or less still shows one day; there is no upper limit here.
    m_grid->setDays(m_inputs.startDay, std::max(1, m_inputs.daysCount));
    m_grid->setData(m_inputs.activities, m_inputs.exceptions);
    // An invalid time from the host falls back to the clock's.
    m_grid->setNow(m_inputs.now.isValid() ? m_inputs.now : m_clock.now());
    m_grid->setBottomSpacing(0);
}

void MobileDaysMode::onTimelineRefresh() {
    if (m_inputs.onRefresh) m_inputs.onRefresh();
}

void MobileDaysMode::openDetail(std::optional<Activity> activity, QDateTime at) {
    // A hidden view opens nothing.
    if (!m_openDetail || !isVisible()) return;
    QPointer<MobileDaysMode> self(this);
    m_openDetail(this, std::move(activity), at, [self] {
        if (self && self->isVisible()) self->onTimelineRefresh();
    });
}
