/*
 * Joins a day-count slider, a painted day grid and an optional scroll area into one view, and
 * routes the grid's callbacks to the detail overlay, the completion helper and the mutation
 * controller. Inputs are stored by setInputs and pushed by applyInputs to the slider, its label
 * and the grid; the host hears back through onDaysCountChanged and onRefresh. A self-renewing
 * one-shot timer feeds the grid the current time, and the first show scrolls to it.
 */
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"

#include "app/theme/app_typography.h"
#include "core/clock/clock.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/widgets/activities_page/days/days_grid_math.h"
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/recurring_time_dialog.h"
#include "shared/utils/easing.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr auto kNowPeriod = 60s;
constexpr double kSliderInset = 45;
constexpr double kSelfScrollSpacing = 120;

// The QPointer comes by value, so the coroutine frame keeps its own copy. A widget destroyed
// before the body runs gives no choice and no dialog.
QCoro::Task<std::optional<ActivitySeriesEditChoice>> askDaysScope(QPointer<QWidget> context) {
    if (!context) co_return std::nullopt;
    co_return co_await showRecurringTimeDialog(context);
}

} // namespace

DesktopDaysMode::DesktopDaysMode(ActivitiesBloc &bloc, Clock &clock, Inputs inputs, QWidget *parent)
    : KitWidget(parent), m_bloc(bloc), m_clock(clock), m_inputs(std::move(inputs)), m_completion(bloc, clock),
      m_scrollAnimation(600ms) {
    m_openDetail = [](QWidget *context, std::optional<Activity> activity, QDateTime initialDueDate,
                      std::function<void()> onClosed) {
        // Read before activity is moved from, so the type passed below does not depend on the
        // order in which the arguments are evaluated.
        const bool creating = !activity;
        showActivityDetailOverlay(context, std::move(activity), initialDueDate,
                                  creating ? std::optional(ActivityType::task) : std::nullopt, std::nullopt,
                                  std::move(onClosed));
    };
    setScopePrompt([context = QPointer<QWidget>(this)] { return askDaysScope(context); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *sliderRow = new QHBoxLayout;
    sliderRow->setContentsMargins(ipx(kSliderInset), 0, ipx(kSliderInset), ipx(4));
    sliderRow->setSpacing(ipx(8));
    m_slider = new AppSlider(this);
    m_slider->setObjectName(QStringLiteral("days_slider"));
    m_slider->setRange(1, 7);
    // Six divisions over 1 to 7 make steps of (7 - 1) / 6 = 1, so the stops are whole days.
    m_slider->setDivisions(6);
    m_slider->setCompact(true);
    m_slider->setColor(colors().accentOrange);
    m_sliderLabel = new QLabel(this);
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(m_sliderLabel);
    column->addLayout(sliderRow);
    // While the slider moves, only the label follows. The host is told at the end of the change,
    // and the grid gets new columns when the host answers through setInputs.
    m_slider->setOnChanged([this](double value) {
        m_localSliderValue = qRound(value);
        retranslate();
    });
    m_slider->setOnChangeEnd([this](double value) {
        m_localSliderValue = qRound(value);
        retranslate();
        if (m_inputs.onDaysCountChanged) m_inputs.onDaysCountChanged(m_localSliderValue);
    });

    // Created without a parent; one of the two branches below gives it an owner, through
    // QScrollArea::setWidget or setParent.
    m_grid = new DaysTimeGrid(clock, true);
    m_grid->setCallbacks({
        .onCreateAt = [this](QDate, QDateTime at) { openDetail(std::nullopt, at); },
        .onOpen = [this](const Activity &activity, QDate day) { openDetail(activity, day.startOfDay()); },
        .onComplete =
            [this](const Activity &activity, QDate day) {
                m_completion.toggleCompletion(activity, this, day);
                onTimelineRefresh();
            },
        .onChangeTime = [this](const Activity &activity, QDateTime start, std::optional<QDateTime> end,
                               QDate day) { m_mutations->changeActivityTime(activity, start, end, day); },
    });
    if (m_inputs.scrollsItself) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("days_scroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab goes from the slider straight to the grid's blocks; a focused view would be one
        // more stop, and would scroll the tall grid to show it whole.
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setWidget(m_grid);
        SmoothScrollBehavior::install(m_scroll, false);
        column->addWidget(m_scroll, 1);
    } else {
        m_grid->setParent(this);
        column->addWidget(m_grid);
        column->addStretch(1);
    }
    connect(&m_scrollAnimation, &AnimationController::ticked, this, [this] {
        if (!m_scroll) return;
        // At a controller value of 0.5 the cubic ease-out gives 0.875, so a scroll from 0 to 800
        // stands at 700.
        const double t = Easing::kEaseOutCubic(m_scrollAnimation.value());
        m_scroll->verticalScrollBar()->setValue(qRound(Easing::lerp(m_scrollFrom, m_scrollTo, t)));
    });
    connect(&m_scrollAnimation, &AnimationController::finished, this, [this] {
        if (m_scroll) m_scroll->verticalScrollBar()->setValue(qRound(m_scrollTo));
    });
    // Both calls use the grid, and applyInputs also the slider and label, so they come after the
    // children are built. tickNow also arms the timer.
    tickNow();
    applyInputs();
}

DesktopDaysMode::~DesktopDaysMode() {
    // Stopped here, while the members its handlers use are still alive.
    m_scrollAnimation.stop();
}

// Replaces the whole controller. The grid's callback reads m_mutations when it fires, so it
// reaches the new one. The host base is private, so the conversion has to happen inside this
// class, not within make_unique.
void DesktopDaysMode::setScopePrompt(TimelineMutationController::ScopePrompt prompt) {
    TimelineMutationHost &host = *this;
    m_mutations = std::make_unique<TimelineMutationController>(host, m_bloc, m_clock, std::move(prompt));
}

void DesktopDaysMode::setInputs(Inputs inputs) {
    // The scroll area is built or left out in the constructor, so the incoming flag is overwritten
    // with the one the layout was made for.
    inputs.scrollsItself = m_inputs.scrollsItself;
    m_inputs = std::move(inputs);
    applyInputs();
}

void DesktopDaysMode::applyInputs() {
    // The slider count is held to 1 to 7 (0 becomes 1, 9 becomes 7), while the grid's own count
    // below has only the lower limit of 1.
    m_localSliderValue = std::clamp(m_inputs.sliderDaysCount, 1, 7);
    m_slider->setValue(m_localSliderValue);
    retranslate();
    m_grid->setDays(m_inputs.selectedDate.date(), std::max(1, m_inputs.daysCount));
    m_grid->setData(m_inputs.activities, m_inputs.exceptions);
    m_grid->setBottomSpacing(m_inputs.scrollsItself ? kSelfScrollSpacing : m_inputs.bottomSpacing);
}

int DesktopDaysMode::heightForWidth(int) const {
    // -1 is Qt's value for a height that does not depend on width.
    if (m_inputs.scrollsItself) return -1;
    return layout()->totalSizeHint().height();
}

void DesktopDaysMode::setTimeFormat(TimeFormat format) {
    m_grid->setTimeFormat(format);
}

QString DesktopDaysMode::sliderLabel() const {
    return m_sliderLabel->text();
}

void DesktopDaysMode::retranslate() {
    if (!m_sliderLabel) return;
    m_sliderLabel->setFont(fontFor(theme().text.labelSmall.withWeight(700)));
    QPalette palette = m_sliderLabel->palette();
    palette.setColor(QPalette::WindowText, colors().textSecondary);
    m_sliderLabel->setPalette(palette);
    m_sliderLabel->setText(QString::number(m_localSliderValue) + u' ' + l10n()->daysShortSuffix());
}

// Each tick reads the clock afresh, so a late one causes no lasting error, then arms the next.
// Ticks come 60 s after the previous one, not on the minute.
void DesktopDaysMode::tickNow() {
    m_now = m_clock.now();
    m_grid->setNow(m_now);
    m_nowTimer = m_clock.singleShot(kNowPeriod, this, [this] { tickNow(); });
}

void DesktopDaysMode::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    if (m_scrolledToNow) return;
    m_scrolledToNow = true;
    // Queued to run after the show event has returned, because scrollToNow reads the viewport
    // height and the bar's maximum, which layout sets.
    QMetaObject::invokeMethod(
        this, [this] { scrollToNow(); }, Qt::QueuedConnection);
}

void DesktopDaysMode::scrollToNow() {
    if (!m_scroll) return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Minutes count as a fraction of an hour: at 80 px an hour, 14:30 is 14.5 * 80 = 1160 in
    // grid-box coordinates, which widgetPointAt then turns into a widget point.
    const QPointF nowPoint = m_grid->widgetPointAt(
        QPointF(0, (m_now.time().hour() + m_now.time().minute() / 60.0) * DaysGridMath::kHourHeight));
    m_scrollFrom = bar->value();
    // Centres the current time, within the bar's range: a point at 200 in a 600 px viewport gives
    // -100 and so stays at 0.
    m_scrollTo = std::clamp(nowPoint.y() - m_scroll->viewport()->height() / 2.0, 0.0, double(bar->maximum()));
    m_scrollAnimation.forward();
}

void DesktopDaysMode::onTimelineRefresh() {
    if (m_inputs.onRefresh) m_inputs.onRefresh();
}

void DesktopDaysMode::openDetail(std::optional<Activity> activity, QDateTime at) {
    if (!m_openDetail || !isVisible()) return;
    QPointer<DesktopDaysMode> self(this);
    // The overlay may close after this view is gone or hidden; the guarded pointer and the
    // visibility check then skip the refresh.
    m_openDetail(this, std::move(activity), at, [self] {
        if (self && self->isVisible()) self->onTimelineRefresh();
    });
}
