/*
 * Runs the compact activities page: a scrolling column with a header, a mode bar and the view that
 * fits the current modes, under a floating bar that slides in from the top. Taps change the view
 * mode, display mode, day count or start day and then call sync, which first makes, feeds or drops
 * the view and then hands the same state to the pills, pickers and slider. Scrolling collapses the
 * header and slides the bar, while a change of mode places the bar at once. A timer that rearms
 * itself refreshes the current time and syncs again.
 */
#include "features/activities/presentation/widgets/activities_page/mobile_shell.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/entities/activity_mode_order.h"
#include "core/utils/calendar_day.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/presentation/utils/activity_mutations.h"
#include "features/activities/presentation/utils/day_range_label.h"
#include "features/activities/presentation/widgets/activities_page/activity_mode_spec.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"
#include "features/activities/presentation/widgets/activities_page/collapsed_mode_picker.h"
#include "features/activities/presentation/widgets/activities_page/days_count_switcher.h"
#include "features/activities/presentation/widgets/activities_page/mobile_calendar_mode.h"
#include "features/activities/presentation/widgets/activities_page/nav_icon_button.h"
#include "features/activities/presentation/widgets/activities_page/templates_button_mobile.h"
#include "features/activities/presentation/widgets/activities_page/templates_sheet.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/animation_controller.h"
#include "shared/utils/easing.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/settings_avatar_button.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr auto kTick = std::chrono::seconds(60);
constexpr auto kFloatingSlide = std::chrono::milliseconds(350);
constexpr auto kScrollToActivity = std::chrono::milliseconds(300);
constexpr double kHourHeight = 80;
// Logical pixels left above the hour that is scrolled to, so the target does not stick to the top
// edge.
constexpr double kScrollLead = 140;
constexpr double kTrailingSpace = 120;
constexpr double kEmbeddedCalendarHeight = 400;

// The floating bar's pill under the day controls, fully rounded: the kit's translucent glass fill
// (in place of a blur of what lies behind) and the glass border.
class GlassPill final : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors().glassBorder, px(1)));
        painter.setBrush(faded(colors().glassSurface, FadeLevel::heavy));
        // Half a pixel in on each side keeps a one-pixel border from being cut in half at the
        // widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
};

// The elevation shadows under the floating bar's glass pill and picker. The bar is only as tall as
// its controls, so the shadows are drawn on this layer beneath it, which lets every click through.
class FloatingShadowLayer final : public KitWidget {
public:
    // Takes a function rather than a list, so each paint asks for the shapes and reads where they
    // stand at that moment.
    FloatingShadowLayer(std::function<QList<QWidget *>()> shapes, QWidget *parent)
        : KitWidget(parent), m_shapes(std::move(shapes)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Gets the same amount as the bar's opacity, so shadow and bar fade together; at 0 nothing is
    // painted.
    void setShown(double shown) {
        m_shown = shown;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (m_shown <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_shown);
        const QList<BoxShadow> shadows = AppShadows::elevation(colors().shadow);
        for (QWidget *shape : m_shapes()) {
            if (!shape->isVisible()) continue;
            // The shape's place is taken in the shell and then moved into this layer's
            // coordinates, so the shapes must be descendants of the layer's parent. A shape at y
            // 20 with the layer at y -12 is drawn at 32.
            const QRectF box(shape->mapTo(parentWidget(), QPoint(0, 0)) - pos(), QSizeF(shape->size()));
            AppShadows::paint(painter, box, box.height() / 2, shadows);
        }
    }

private:
    std::function<QList<QWidget *>()> m_shapes;
    double m_shown = 0;
};

// The tap function is copied into the connection, so the caller's own may go out of scope; the
// connection ends with the button or the parent.
NavIconButton *stepButton(AppIcon icon, QWidget *parent, const std::function<void()> &onTap) {
    auto *button = new NavIconButton(icon, parent);
    button->setSize(38);
    button->setIconSize(18);
    QObject::connect(button, &NavIconButton::tapped, parent, [onTap] { onTap(); });
    return button;
}

TextStyle pillLabelStyle(const AppTheme &theme) {
    return theme.text.titleMedium.withWeight(700).withColor(theme.colors.textPrimary).withLetterSpacing(-0.3);
}

} // namespace

MobileShell::MobileShell(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("MobileShell"));
    m_now = clock().now();
    m_viewMode = m_options.initialViewIsList ? ViewMode::list : ViewMode::timeline;
    m_displayMode = m_options.initialDisplayMode;
    // 30 is not a number of columns: it marks the calendar, and onDaysCountChanged reads it back
    // that way.
    m_daysCount = m_displayMode == TimelineDisplayMode::calendar ? 30
                  : m_displayMode == TimelineDisplayMode::days   ? m_lastDaysCount
                                                                 : 1;
    m_startDay = m_now.date();
    if (m_displayMode == TimelineDisplayMode::calendar) m_headerCollapsed = true;

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("MobileShellScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // The shell paints the page; the column and its viewport stay see-through.
    m_scroll->viewport()->setObjectName(QStringLiteral("MobileShellViewport"));
    m_scroll->viewport()->setAutoFillBackground(false);
    // The selectors name these three widgets, so the transparent background and missing border are
    // not handed down to the views inside the column.
    m_scroll->setStyleSheet(QStringLiteral("#MobileShellScroll, #MobileShellViewport, #MobileShellColumn "
                                           "{ background: transparent; border: none; }"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Embedded in a page that scrolls itself.
    if (m_options.embedded)
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        SmoothScrollBehavior::install(m_scroll);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("MobileShellColumn"));
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_header = new QWidget(m_content);
    auto *headerRow = new QHBoxLayout(m_header);
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("MobileShellTitle"));
    m_title->setTextFormat(Qt::PlainText);
    headerRow->addWidget(m_title, 1);
    // The button exists only when both things that openTemplates needs are there.
    if (m_options.templates && m_options.dependencies.activities) {
        m_templatesButton = new TemplatesButtonMobile(m_header);
        connect(m_templatesButton, &TemplatesButtonMobile::tapped, this, [this] { openTemplates(); });
        headerRow->addWidget(m_templatesButton);
    }
    // Both pickers and both pills start with empty options; syncBars fills them at the end of the
    // constructor.
    m_headerPicker = new CollapsedModePicker({}, m_header);
    headerRow->addWidget(m_headerPicker);
    if (m_options.onOpenSettings) {
        m_settingsButton = new SettingsAvatarButton(theme().accent, m_header);
        m_settingsButton->setObjectName(QStringLiteral("settingsButton"));
        connect(m_settingsButton, &SettingsAvatarButton::tapped, this,
                [this] { m_options.onOpenSettings(); });
        headerRow->addWidget(m_settingsButton);
    }
    m_column->addWidget(m_header);

    m_modeBar = buildModeRow(false);
    m_column->addWidget(m_modeBar);
    // Views are inserted before this stretch, at index 2, right after the header and the mode bar.
    // Adding a widget above it means changing the index in syncView too.
    m_column->addStretch(0);
    m_trailing = new QWidget(m_content);
    m_column->addWidget(m_trailing);
    // The column was made without a parent; from here the scroll area owns it.
    m_scroll->setWidget(m_content);
    // Between the column and the floating bar, so the bar stays on top while it plays.
    m_switcher = new DaysCountSwitcher(m_scroll, this);
    // The scroll bar counts device pixels, while the collapse thresholds are logical, hence the
    // division.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { onScroll(value / scale()); });

    m_floating = buildModeRow(true);
    m_floating->setParent(this);
    m_floating->setObjectName(QStringLiteral("MobileFloatingNavBar"));
    // placeFloatingBar casts the bar's graphics effect to this type on each call, so the effect
    // must be set before the first placement and not be swapped for another kind.
    m_floating->setGraphicsEffect(new QGraphicsOpacityEffect(m_floating));
    m_floatingShadow = new FloatingShadowLayer(
        [this] {
            return QList<QWidget *>{m_floatingDayControls, m_floatingPicker};
        },
        this);
    m_floatingAnimation = std::make_unique<AnimationController>(kFloatingSlide);
    // While the slide runs, the stored amount follows the eased value, so placeFloatingBar needs
    // to read only one field.
    connect(m_floatingAnimation.get(), &AnimationController::ticked, this, [this] {
        m_floatingShown = floatingBarShown();
        placeFloatingBar();
    });
    // Once the animation has stopped, floatingBarShown returns the stored amount, so the exact
    // target is written here and no rounding from the last tick stays behind.
    connect(m_floatingAnimation.get(), &AnimationController::finished, this, [this] {
        m_floatingShown = m_floatingTo;
        placeFloatingBar();
    });

    // Margins and spacing go first, because sync reads the floating bar's size hint for the
    // calendar's inset and for placing the bar.
    applyLook();
    sync();
    // No slide has run yet, so the resting amount is set by hand: 1 for the calendar, which keeps
    // the bar in place, and 0 for the other modes, which start with the header open.
    m_floatingShown = m_headerCollapsed || m_displayMode == TimelineDisplayMode::calendar ? 1 : 0;
    placeFloatingBar();
    m_tick = clock().singleShot(kTick, this, [this] { tick(); });
}

MobileShell::~MobileShell() = default;

// Gives how far the bar is in, from 0 for out above the top edge to 1 for in place. During a slide
// it is computed from the two ends and the eased time; otherwise it is the amount stored last.
double MobileShell::floatingBarShown() const {
    if (!m_floatingAnimation || !m_floatingAnimation->isRunning()) return m_floatingShown;
    return Easing::lerp(m_floatingFrom, m_floatingTo, Easing::kEaseOutCubic(m_floatingAnimation->value()));
}

// The current time and the tick both come from this clock, so a clock given in the options drives
// the two together.
Clock &MobileShell::clock() const {
    return m_options.clock ? *m_options.clock : AnimationClock::instance();
}

// The time is renewed only here after construction, so "now" elsewhere can be up to a minute old.
// The start day is left alone, also when midnight has passed since the last tick.
void MobileShell::tick() {
    m_now = clock().now();
    m_tick = clock().singleShot(kTick, this, [this] { tick(); });
    sync();
}

// Builds the bar in the column or the floating one from the same parts, and stores them in
// different members. The floating one returns early: it has no slider, and its picker sits beside
// the day controls. applyLook reaches the inner layouts by position, so the order in which they
// are added here matters.
QWidget *MobileShell::buildModeRow(bool floating) {
    auto *bar = new QWidget(floating ? static_cast<QWidget *>(this) : m_content);
    auto *column = new QVBoxLayout(bar);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    QWidget *dayControls = floating ? new GlassPill(bar) : new QWidget(bar);
    auto *dayRow = new QHBoxLayout(dayControls);
    // The modes are read at the tap, so the buttons need no new connection when they change. The
    // list moves by one day, the other views by the whole range: with three days shown from the
    // 10th, next leads to the 13th.
    const auto previous = [this] { shiftDays(m_viewMode == ViewMode::list ? -1 : -m_daysCount); };
    const auto next = [this] { shiftDays(m_viewMode == ViewMode::list ? 1 : m_daysCount); };
    auto *pill = new CalendarPickerPill(CalendarPickerPill::Options{}, dayControls);
    pill->setObjectName(floating ? QStringLiteral("FloatingRangePill") : QStringLiteral("ModeBarRangePill"));
    pill->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (floating) {
        auto *back = new NavIconButton(ActivityModeIcons::kPrevious, dayControls);
        auto *forward = new NavIconButton(ActivityModeIcons::kNext, dayControls);
        connect(back, &NavIconButton::tapped, this, previous);
        connect(forward, &NavIconButton::tapped, this, next);
        dayRow->addWidget(back);
        dayRow->addWidget(pill, 1);
        dayRow->addWidget(forward);
        row->addWidget(dayControls, 1);
        m_floatingPill = pill;
        m_floatingDayControls = dayControls;
        m_floatingPicker = new CollapsedModePicker({.size = 52, .glass = true}, bar);
        row->addWidget(m_floatingPicker, 0, Qt::AlignRight);
        return bar;
    }
    NavIconButton *back = stepButton(ActivityModeIcons::kPrevious, dayControls, previous);
    NavIconButton *forward = stepButton(ActivityModeIcons::kNext, dayControls, next);
    // Kept so that applyLook can colour them again when the theme changes.
    m_modeBarSteps = {back, forward};
    dayRow->addWidget(back);
    dayRow->addWidget(pill, 1);
    dayRow->addWidget(forward);
    row->addWidget(dayControls, 1);
    m_modeBarPill = pill;
    auto *sliderRow = new QHBoxLayout;
    m_slider = new AppSlider(bar);
    // Six divisions over 1 to 7 give steps of exactly one day.
    m_slider->setRange(1, 7);
    m_slider->setDivisions(6);
    m_sliderValue = new QLabel(bar);
    // A drag changes only the count beside the slider; the view is rebuilt once, on release.
    m_slider->setOnChanged([this](double value) {
        m_sliderValue->setText(QString::number(qRound(value)) + QLatin1Char(' ') + l10n()->daysShortSuffix());
    });
    m_slider->setOnChangeEnd([this](double value) {
        // Later: the slider is still inside its own release handling.
        const int count = qRound(value);
        QTimer::singleShot(0, this, [this, count] { onDaysCountChanged(count); });
    });
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(m_sliderValue);
    column->addLayout(sliderRow);
    return bar;
}

// New data changes no mode, so the days switcher is not told. The view comes first here too, as in
// sync.
void MobileShell::setData(QList<Activity> activities, QList<ActivityException> exceptions) {
    m_activities = std::move(activities);
    m_exceptions = std::move(exceptions);
    syncView();
    syncBars();
}

// An order in the options wins over the user's settings; until the settings have loaded, the
// canonical order is used.
QStringList MobileShell::modeOrder() const {
    if (m_options.modeOrder) return *m_options.modeOrder;
    if (m_options.dependencies.settings)
        if (const auto *loaded = std::get_if<SettingsLoaded>(&m_options.dependencies.settings->state()))
            return loaded->settings.activityModeOrder();
    return canonicalActivityModeOrder();
}

QString MobileShell::rangeLabel() const {
    return dayRangeLabel(*l10n(), locale().name(), m_startDay, m_daysCount, m_now.date());
}

// The fraction is cached, as syncBars asks for it on each sync, ticks included. It is computed
// again only when the count, the start day or one of the lists changes; the calendar shows none.
double MobileShell::progress() const {
    if (m_displayMode == TimelineDisplayMode::calendar) return 0;
    // The list and the timeline show one day even while the day count still holds a larger number
    // from the days view.
    const int count =
        m_viewMode == ViewMode::list || m_displayMode == TimelineDisplayMode::timeline ? 1 : m_daysCount;
    // Sharing is compared instead of contents, which costs the same for any length. The cache
    // keeps its own copies of the lists, so their buffers stay alive and a new list cannot turn up
    // at an old address and pass for the same one.
    if (m_progress.count != count || m_progress.start != m_startDay ||
        !m_progress.activities.isSharedWith(m_activities) ||
        !m_progress.exceptions.isSharedWith(m_exceptions)) {
        m_progress.activities = m_activities;
        m_progress.exceptions = m_exceptions;
        m_progress.start = m_startDay;
        m_progress.count = count;
        m_progress.value =
            ActivityMutations::dayRangeCompletionFraction(m_activities, count, m_exceptions, m_startDay);
    }
    return m_progress.value;
}

void MobileShell::openTemplates() {
    if (!m_options.templates || !m_options.dependencies.activities) return;
    showActivityTemplatesSheet(this, *m_options.templates, *m_options.dependencies.activities,
                               getInitialDueDateForNewActivity());
}

// The calendar has no single chosen day, so it offers no date. Elsewhere a new activity gets the
// first shown day with the time of the last tick.
std::optional<QDateTime> MobileShell::getInitialDueDateForNewActivity() const {
    if (m_displayMode == TimelineDisplayMode::calendar) return std::nullopt;
    return localDateTime(m_startDay, m_now.time());
}

// The display mode and day count stay untouched, so toggling twice leads back to the same view.
// The host is told last, when the page already shows the new mode.
void MobileShell::toggleViewMode() {
    m_viewMode = m_viewMode == ViewMode::timeline ? ViewMode::list : ViewMode::timeline;
    sync();
    if (m_options.onViewModeChanged) m_options.onViewModeChanged(m_viewMode == ViewMode::list);
}

// The header's picker resets the scroll first; the floating one, which is used further down the
// page, toggles without it.
void MobileShell::toggleViewModeFromBar() {
    jumpToTop();
    toggleViewMode();
}

// Leaves the list in any case. Timeline and days start again at today, while the calendar keeps
// the start day it finds. The display mode is set before the header, because setHeaderCollapsed
// reads it to decide where the floating bar rests.
void MobileShell::applyDisplayMode(TimelineDisplayMode mode) {
    m_viewMode = ViewMode::timeline;
    m_displayMode = mode;
    switch (mode) {
    case TimelineDisplayMode::timeline:
        m_daysCount = 1;
        m_startDay = m_now.date();
        break;
    case TimelineDisplayMode::days:
        m_daysCount = std::clamp(m_lastDaysCount, 1, 14);
        m_startDay = m_now.date();
        break;
    case TimelineDisplayMode::calendar:
        m_daysCount = 30;
        break;
    }
    setHeaderCollapsed(mode == TimelineDisplayMode::calendar, false);
    sync();
}

void MobileShell::changeDisplayModeFromBar(TimelineDisplayMode mode) {
    // Read before applyDisplayMode, which leaves the list and would make this always true. Coming
    // from the list, the scroll position is kept.
    const bool reset = m_viewMode != ViewMode::list;
    // One rebuild for both steps, so the calendar is made on the day the second step settles.
    m_deferSync = true;
    applyDisplayMode(mode);
    m_deferSync = false;
    // The second step depends on the count set by the first. For the calendar, 30 moves the start
    // to the first of the month; for days, the last count is applied again with the scroll rule;
    // for the timeline, a count of 1 returns at once.
    onDaysCountChanged(m_daysCount, reset);
    // The timeline's early return above skips the sync inside onDaysCountChanged, so this call is
    // what brings it on screen.
    sync();
}

// Turns a count into a mode: 30 means the calendar, anything else the days view. A count outside 1
// to 14 is not remembered, so 20 would show the last remembered count. The timeline already shows
// one day, so a count of 1 leaves it as it is.
void MobileShell::onDaysCountChanged(int count, bool resetScroll) {
    if (m_displayMode == TimelineDisplayMode::timeline && count == 1) return;
    if (count >= 1 && count <= 14) m_lastDaysCount = count;
    const bool calendar = count == 30;
    m_displayMode = calendar ? TimelineDisplayMode::calendar : TimelineDisplayMode::days;
    m_daysCount = calendar ? 30 : std::clamp(m_lastDaysCount, 1, 14);
    if (calendar) {
        // The calendar opens on the current month, whatever day was shown before.
        m_startDay = QDate(m_now.date().year(), m_now.date().month(), 1);
        setHeaderCollapsed(true, false);
    } else {
        // Without a reset the header stays collapsed when the page is still scrolled past the
        // threshold at which onScroll would open it, so the two do not disagree.
        setHeaderCollapsed(resetScroll ? false : scrollOffset() > kExpandAt, false);
    }
    sync();
    // Put off to a later turn of the event loop, when the views have been swapped and the current
    // handler has returned.
    if (count >= 1 && count <= 14 && resetScroll) QTimer::singleShot(0, this, [this] { jumpToTop(); });
}

// The day is set first, because onDaysCountChanged syncs and keeps the start day for any count but
// 30. The result is the days view with a single column.
void MobileShell::dayTappedInCalendar(QDate day) {
    m_startDay = day;
    onDaysCountChanged(1);
}

void MobileShell::goToToday() {
    setStartDay(m_now.date());
}

void MobileShell::setStartDay(QDate day) {
    m_startDay = day;
    sync();
}

void MobileShell::shiftDays(int n) {
    // Calendar days, so a change of clocks never moves the day.
    setStartDay(m_startDay.addDays(n));
}

double MobileShell::scrollOffset() const {
    return m_scroll->verticalScrollBar()->value() / scale();
}

// The threshold depends on the current state: an open header collapses past kCollapseAt, a
// collapsed one opens again at kExpandAt or less. The calendar keeps its bar in place, so
// scrolling does not count there.
void MobileShell::onScroll(double offset) {
    if (m_displayMode == TimelineDisplayMode::calendar) return;
    const bool collapsed = m_headerCollapsed ? offset > kExpandAt : offset > kCollapseAt;
    if (collapsed != m_headerCollapsed) setHeaderCollapsed(collapsed, true);
}

// The calendar holds the floating bar in place even with the header open, so the display mode must
// be set before this is called.
void MobileShell::setHeaderCollapsed(bool collapsed, bool animate) {
    m_headerCollapsed = collapsed;
    const double target = collapsed || m_displayMode == TimelineDisplayMode::calendar ? 1 : 0;
    if (!m_floatingAnimation) return;
    if (!animate) {
        // A change of mode shows or hides the bar at once; only the header's scroll slides it.
        m_floatingAnimation->stop();
        m_floatingShown = target;
        placeFloatingBar();
        return;
    }
    // The slide starts where the bar is now, so turning round halfway makes no jump. This has to
    // be read before the target is overwritten, as a running slide is computed from the old
    // target.
    m_floatingFrom = floatingBarShown();
    m_floatingTo = target;
    m_floatingAnimation->forward(true);
}

void MobileShell::placeFloatingBar() {
    const bool calendar = m_displayMode == TimelineDisplayMode::calendar;
    // Embedded in another page, the floating bar shows only for the calendar, whose own mode bar
    // is hidden.
    const bool allowed = !m_options.embedded || calendar;
    m_floating->setVisible(allowed);
    const int height = m_floating->sizeHint().height();
    const double top = px(calendar ? 45 : 20);
    // Fully shown, the bar rests at its top; at 0 it ends just above the edge. With a height of 52
    // and a top of 20, y runs from -52 through -16 at half to 20.
    const double y = top - (1 - m_floatingShown) * (height + top);
    m_floating->setGeometry(0, int(std::round(y)), width(), height);
    static_cast<QGraphicsOpacityEffect *>(m_floating->graphicsEffect())->setOpacity(m_floatingShown);
    // Room for the shadows around the bar; the layer sits right under it.
    const int reach = ipx(32);
    m_floatingShadow->setGeometry(m_floating->geometry().adjusted(-reach, -reach, reach, reach));
    m_floatingShadow->setVisible(allowed);
    static_cast<FloatingShadowLayer *>(m_floatingShadow)->setShown(m_floatingShown);
    // Hidden, it lets clicks reach the column below.
    m_floating->setAttribute(Qt::WA_TransparentForMouseEvents, !calendar && m_floatingShown < 1);
    // The bar is raised after its shadow, so the shadow stays beneath it and both lie above the
    // column and the switcher.
    m_floatingShadow->raise();
    m_floating->raise();
}

void MobileShell::jumpToTop() {
    m_scroll->verticalScrollBar()->setValue(0);
}

// While m_deferSync is set a call is dropped, not queued, so whoever sets it must sync after
// clearing it.
void MobileShell::sync() {
    if (m_deferSync) return;
    syncView();
    syncBars();
    m_switcher->setModes(m_daysCount, m_viewMode, m_displayMode);
}

// Keeps at most one of the three views alive. A view that still fits gets new inputs and keeps its
// own state; one that no longer fits leaves the layout at once and is deleted later.
void MobileShell::syncView() {
    // The list wins over the display mode and shares one widget with the timeline, so a switch
    // between these two only changes that widget's inputs.
    const bool listOrTimeline =
        m_viewMode == ViewMode::list || m_displayMode == TimelineDisplayMode::timeline;
    const bool days = !listOrTimeline && m_displayMode == TimelineDisplayMode::days;
    const bool calendar = !listOrTimeline && !days;
    const int viewIndex = 2;
    if (listOrTimeline) {
        MobileTimelineMode::Inputs inputs{.activities = m_activities,
                                          .exceptions = m_exceptions,
                                          .selectedDay = m_startDay,
                                          .now = m_now,
                                          .isDark = theme().isDark,
                                          .viewMode = m_viewMode,
                                          .embedded = m_options.embedded,
                                          .onRefresh = m_options.onRefresh};
        if (m_timeline) {
            m_timeline->setInputs(std::move(inputs));
        } else {
            m_timeline = new MobileTimelineMode(m_options.dependencies, std::move(inputs), m_content);
            m_column->insertWidget(viewIndex, m_timeline);
        }
    } else if (m_timeline) {
        m_timeline->deleteLater();
        m_column->removeWidget(m_timeline);
        m_timeline = nullptr;
    }
    if (days) {
        MobileDaysMode::Inputs inputs{.activities = m_activities,
                                      .exceptions = m_exceptions,
                                      .startDay = m_startDay,
                                      .daysCount = m_daysCount,
                                      .now = m_now,
                                      .onRefresh = m_options.onRefresh};
        if (m_days) {
            m_days->setInputs(std::move(inputs));
        } else if (m_options.dependencies.activities) {
            // The grid sends its moves and resizes to the activities holder; without one it is not shown.
            m_days =
                new MobileDaysMode(*m_options.dependencies.activities, clock(), std::move(inputs), m_content);
            m_column->insertWidget(viewIndex, m_days);
        }
    } else if (m_days) {
        m_days->deleteLater();
        m_column->removeWidget(m_days);
        m_days = nullptr;
    }
    // The start day reaches the calendar only when it is made; later syncs hand it just the
    // activities and the time. The day must therefore be settled before the first sync in calendar
    // mode.
    if (calendar && !m_calendar) {
        auto *view = new MobileCalendarMode(
            m_startDay, [this](QDate day) { dayTappedInCalendar(day); }, m_content);
        m_calendar = view;
        m_column->insertWidget(viewIndex, view);
    } else if (!calendar && m_calendar) {
        // A tap on a day in the calendar leads here while the calendar is still handling it, so it
        // must not be deleted on the spot.
        m_calendar->deleteLater();
        m_column->removeWidget(m_calendar);
        m_calendar = nullptr;
    }
    // Outside the calendar the column starts at its top; in it, below the floating bar.
    const int calendarInset =
        calendar && !m_options.embedded ? ipx(45) + m_floating->sizeHint().height() + ipx(8) : 0;
    m_column->setContentsMargins(0, calendarInset, 0, 0);
    if (m_calendar) {
        static_cast<MobileCalendarMode *>(m_calendar.data())->setInputs(m_activities, m_now);
        // The calendar fills what the viewport leaves below the inset, but never less than 200
        // logical pixels. At scale 1 with a bar 52 high the inset is 45 + 52 + 8 = 105, so a
        // viewport of 700 gives 595.
        const int height = m_options.embedded
                               ? ipx(kEmbeddedCalendarHeight)
                               : std::max(ipx(200), m_scroll->viewport()->height() - calendarInset);
        m_calendar->setFixedHeight(height);
    }
    // Empty room at the end of the column is for the timeline and the days view on a page of its
    // own. The one-day timeline gets it only when the day has something to show.
    const bool trailing = !m_options.embedded && m_viewMode != ViewMode::list && !calendar &&
                          (m_displayMode != TimelineDisplayMode::timeline ||
                           MobileListMode::hasVisibleActivities(m_activities, m_startDay, m_exceptions));
    m_trailing->setFixedHeight(trailing ? ipx(kTrailingSpace) : 0);
}

// Hands the current state to the header, both pills, the slider and both pickers. The floating
// picker's handlers depend on the mode, so they are set anew on each call.
void MobileShell::syncBars() {
    const bool calendar = m_displayMode == TimelineDisplayMode::calendar;
    const auto texts = l10n();
    m_title->setText(texts->activitiesTitle());
    m_title->setFont(fontFor(AppTypography::pageTitle(theme().text, WindowSizeClass::compact)));
    // The column's style sheet leaves a label the default ink, black on the dark looks.
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(colors().textPrimary.name()));
    // The list shows the header even when the display mode behind it is still the calendar.
    m_header->setVisible(!(calendar && m_viewMode != ViewMode::list));
    m_modeBar->setVisible(!calendar);
    const QString label = rangeLabel();
    // In the list view "today" is the day of the clock; elsewhere the same through goToToday.
    const auto today = [this] {
        if (m_viewMode == ViewMode::list)
            setStartDay(m_now.date());
        else
            goToToday();
    };
    const auto pick = [this](QDate day) { setStartDay(day); };
    const auto statistics = [this](QDate day) {
        if (m_options.onOpenStatistics) m_options.onOpenStatistics(day);
    };
    m_modeBarPill->setOptions(CalendarPickerPill::Options{
        .label = label,
        .selectedDay = m_startDay,
        .activities = m_activities,
        .exceptions = m_exceptions,
        .onDaySelected = pick,
        .onToday = today,
        .background = [](const AppColors &c) { return c.chipFill; },
        .textStyle = pillLabelStyle,
        .now = m_now,
        .opensCalendar = true,
        .fillWidth = true,
        .padding = QMarginsF(16, 8, 16, 8),
        .overlayGap = 8,
        .progress = progress(),
        .onOpenStatistics = statistics,
    });
    // The glass pill around it already paints the background, so this one stays transparent, and
    // it shows no progress.
    m_floatingPill->setOptions(CalendarPickerPill::Options{
        .label = label,
        .selectedDay = m_startDay,
        .activities = m_activities,
        .exceptions = m_exceptions,
        .onDaySelected = pick,
        .onToday = today,
        .background = [](const AppColors &) { return QColor(Qt::transparent); },
        .textStyle = pillLabelStyle,
        .now = m_now,
        .opensCalendar = true,
        .fillWidth = true,
        .padding = QMarginsF(16, 8, 16, 8),
        .overlayGap = 16,
        .progress = 0,
        .onOpenStatistics = statistics,
    });
    const bool slider = m_viewMode != ViewMode::list && m_displayMode == TimelineDisplayMode::days;
    m_slider->setVisible(slider);
    m_sliderValue->setVisible(slider);
    if (slider) {
        // The slider ends at 7 while the count may reach 14: ten days put the knob at the end, and
        // the label still says 10.
        m_slider->setValue(std::min(m_daysCount, 7));
        m_sliderValue->setText(QString::number(m_daysCount) + QLatin1Char(' ') + texts->daysShortSuffix());
    }
    const QStringList order = modeOrder();
    m_headerPicker->setOptions(
        {.viewMode = m_viewMode,
         .displayMode = m_displayMode,
         .modeOrder = order,
         .onToggleView = [this] { toggleViewModeFromBar(); },
         .onSelectDisplayMode = [this](TimelineDisplayMode mode) { changeDisplayModeFromBar(mode); },
         .size = 38,
         .glass = false});
    CollapsedModePicker::Options floating{
        .viewMode = m_viewMode, .displayMode = m_displayMode, .modeOrder = order, .size = 52, .glass = true};
    if (m_viewMode == ViewMode::list) {
        // Goes back to whichever display mode was set before the list, without moving the scroll
        // bar.
        floating.onToggleView = [this] {
            m_viewMode = ViewMode::timeline;
            sync();
            if (m_options.onViewModeChanged) m_options.onViewModeChanged(false);
        };
        floating.onSelectDisplayMode = [this](TimelineDisplayMode mode) { changeDisplayModeFromBar(mode); };
    } else if (calendar) {
        // The calendar has no single day to list, so the list opens on today. The display mode
        // leaves the calendar before setHeaderCollapsed runs, or the floating bar would be held in
        // place. m_lastDaysCount is not touched, so the user's own count survives the detour.
        floating.onToggleView = [this] {
            jumpToTop();
            m_viewMode = ViewMode::list;
            m_displayMode = TimelineDisplayMode::days;
            m_daysCount = 1;
            m_startDay = m_now.date();
            setHeaderCollapsed(false, false);
            sync();
            if (m_options.onViewModeChanged) m_options.onViewModeChanged(true);
        };
        floating.onSelectDisplayMode = [this](TimelineDisplayMode mode) { changeDisplayModeFromBar(mode); };
    } else {
        floating.onToggleView = [this] { toggleViewMode(); };
        // Skips the second step of the header's picker, so the timeline and days view start with
        // the header open whatever the scroll position.
        floating.onSelectDisplayMode = [this](TimelineDisplayMode mode) { applyDisplayMode(mode); };
    }
    m_floatingPicker->setOptions(std::move(floating));
    m_floatingDayControls->setVisible(!calendar);
    // Hiding the day controls can change the bar's size hint, so it is placed again at the end.
    placeFloatingBar();
}

// Works in two steps: the day is switched now, and the scroll follows on a later turn of the event
// loop, when the view has its new inputs. An activity without a due date leaves the shown day as
// it is.
void MobileShell::scrollToActivity(const Activity &activity) {
    if (activity.dueDate() && activity.dueDate()->date() != m_startDay)
        setStartDay(activity.dueDate()->date());
    QPointer self(this);
    // A copy, because the caller's activity may be gone when the timer fires.
    const Activity target = activity;
    QTimer::singleShot(0, this, [self, target] {
        if (!self) return;
        const QDate day = target.dueDate() ? target.dueDate()->date() : self->m_startDay;
        // The list and the single-day column have no hour scale: aim at the row itself.
        if (self->m_timeline) {
            // The row is looked up by the occurrence as the view resolves it for that day, not by
            // the stored activity.
            const Activity resolved = self->m_timeline->resolveActivity(target, day);
            if (const std::optional<double> top = self->m_timeline->rowTop(resolved)) {
                // The row's top is measured inside the view in device pixels; adding the view's
                // own y gives its place in the column, and the division makes it logical. The
                // scroll stops 20 logical pixels above it, or at the top when there is no such
                // row.
                const double y = (self->m_timeline->y() + *top) / self->scale();
                self->animateScrollTo(y - self->px(20) / self->scale());
                return;
            }
            self->animateScrollTo(0);
            return;
        }
        // The target comes from the hour scale: 09:30 gives 9.5 * 80 - 140 = 620. An undated
        // activity without a time aims at the current hour, and a dated one without a time at the
        // top. Early hours come out negative, such as -60 for 01:00, and animateScrollTo brings
        // them up to 0.
        double y = 0;
        if (target.dueTime()) {
            const QTime time = localTimeOfDay(*target.dueTime());
            y = (time.hour() + time.minute() / 60.0) * kHourHeight - kScrollLead;
        } else if (!target.dueDate()) {
            const QTime time = self->m_now.time();
            y = (time.hour() + time.minute() / 60.0) * kHourHeight - kScrollLead;
        }
        self->animateScrollTo(y);
    });
}

void MobileShell::animateScrollTo(double logicalY) {
    QScrollBar *bar = m_scroll->verticalScrollBar();
    m_scrollFrom = bar->value();
    // The target is scaled to device pixels and held within the scroll range: 620 at scale 1.5 is
    // 930, or the maximum if the column is shorter.
    m_scrollTo = std::clamp(logicalY * scale(), 0.0, double(bar->maximum()));
    // Replacing the controller ends a scroll still under way; the new one starts from the position
    // just read.
    m_scrollAnimation = std::make_unique<AnimationController>(kScrollToActivity);
    connect(m_scrollAnimation.get(), &AnimationController::ticked, this, [this] {
        m_scroll->verticalScrollBar()->setValue(
            qRound(Easing::lerp(m_scrollFrom, m_scrollTo, Easing::kEaseInOut(m_scrollAnimation->value()))));
    });
    // Lands on the exact target, whatever the last tick reached.
    connect(m_scrollAnimation.get(), &AnimationController::finished, this,
            [this] { m_scroll->verticalScrollBar()->setValue(qRound(m_scrollTo)); });
    m_scrollAnimation->forward();
}

void MobileShell::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    placeFloatingBar();
    // The calendar's height is fixed from the viewport, so it must be computed again after the
    // scroll area has its new size; the other views follow the column's layout.
    if (m_calendar) syncView();
}

void MobileShell::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
}

// Scale and theme may both have changed, so margins and colours are renewed before sync measures
// the bar and sets fonts.
void MobileShell::environmentChanged() {
    KitWidget::environmentChanged();
    applyLook();
    sync();
}

void MobileShell::applyLook() {
    const int side = ipx(20);
    m_header->layout()->setContentsMargins(side, ipx(8), side, ipx(20));
    m_modeBar->layout()->setContentsMargins(side, 0, side, ipx(8));
    // 8 px between the day row and the slider, and between the slider and its count.
    m_modeBar->layout()->setSpacing(ipx(8));
    // Item 1 is the slider row, which buildModeRow adds after the day row. Another order there
    // would put this spacing on the wrong layout.
    m_modeBar->layout()->itemAt(1)->layout()->setSpacing(ipx(8));
    m_floating->layout()->setContentsMargins(side, 0, side, 0);
    m_header->layout()->setSpacing(ipx(8));
    if (m_settingsButton) m_settingsButton->setColor(theme().accent);
    m_modeBarPill->parentWidget()->layout()->setSpacing(ipx(8));
    m_modeBarPill->parentWidget()->layout()->setContentsMargins(0, 0, 0, 0);
    m_floatingPill->parentWidget()->layout()->setSpacing(0);
    // 36 px steps inside 8 px: the glass pill is as high as the 52 px picker beside it.
    m_floatingPill->parentWidget()->layout()->setContentsMargins(ipx(8), ipx(8), ipx(8), ipx(8));
    m_floating->layout()->itemAt(0)->layout()->setSpacing(ipx(8));
    for (QWidget *step : m_modeBarSteps) {
        // The list holds only the two buttons that buildModeRow made with stepButton, which is
        // what the cast relies on.
        auto *button = static_cast<NavIconButton *>(step);
        button->setBackgroundColor(colors().chipFill);
        button->setIconColor(colors().textPrimary);
    }
    m_sliderValue->setFont(fontFor(theme().text.labelMedium.withWeight(700)));
    m_sliderValue->setStyleSheet(QStringLiteral("color: %1;").arg(colors().textSecondary.name()));
}

// The title, the range label and the slider's suffix are all set in syncBars, so the views need no
// new inputs from here.
void MobileShell::retranslate() {
    syncBars();
}
