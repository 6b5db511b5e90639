/*
 * Keeps a previous button, a date pill and a next button in one row and fills them from a single
 * set of parameters. setParams() stores the set and applyToPill() turns it into label, colours and
 * pill options; language and environment changes run applyToPill() again on the stored set. The
 * arrow buttons are connected once and look up their callback at the moment of the tap, so new
 * parameters need no new connections.
 */
#include "features/activities/presentation/widgets/activities_page/day_navigation.h"

#include "core/clock/clock.h"
#include "features/activities/presentation/utils/day_range_label.h"
#include "features/activities/presentation/widgets/activities_page/activity_mode_spec.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"
#include "features/activities/presentation/widgets/activities_page/nav_icon_button.h"
#include "shared/animations/animation_clock.h"

#include <QHBoxLayout>

namespace {

NavIconButton *navigationButton(AppIcon icon, QWidget *parent) {
    auto *button = new NavIconButton(icon, parent);
    button->setSize(32);
    button->setIconSize(16);
    return button;
}

} // namespace

DayNavigation::DayNavigation(QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("DayNavigation"));
    m_previous = navigationButton(ActivityModeIcons::kPrevious, this);
    m_previous->setObjectName(QStringLiteral("previousButton"));
    m_next = navigationButton(ActivityModeIcons::kNext, this);
    m_next->setObjectName(QStringLiteral("nextButton"));
    // The pill starts with default options and gets its real content from the first applyToPill().
    m_pill = new CalendarPickerPill(CalendarPickerPill::Options{}, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_previous);
    row->addWidget(m_pill);
    row->addWidget(m_next);
    connect(m_previous, &NavIconButton::tapped, this, [this] {
        if (m_params.onPrev) m_params.onPrev();
    });
    connect(m_next, &NavIconButton::tapped, this, [this] {
        if (m_params.onNext) m_params.onNext();
    });
}

void DayNavigation::setParams(Params params) {
    m_params = std::move(params);
    applyToPill();
}

void DayNavigation::retranslate() {
    applyToPill();
}

void DayNavigation::applyToPill() {
    const auto texts = l10n();
    // The calendar mode shows a whole year, so its label is the bare year number and the selected
    // date and day count play no part in it.
    const bool calendar = m_params.mode == DesktopDisplayMode::calendar;
    const QDate today = AnimationClock::instance().now().date();
    const QString label =
        calendar ? QString::number(m_params.calendarYear)
                 : dayRangeLabel(*texts, locale().name(), m_params.selectedDate.date(), m_params.daysCount,
                                 today, m_params.mode != DesktopDisplayMode::days);
    // Set on each pass and not in the constructor, because ipx() depends on the current scale.
    layout()->setSpacing(ipx(6));
    for (NavIconButton *button : {m_previous, m_next}) {
        button->setBackgroundColor(colors().hoverFill);
        button->setIconColor(colors().textPrimary);
    }
    // The options are replaced as a whole, so a field left out here would fall back to its
    // default. In calendar mode a tap on the pill calls `onToday` and opens no card; in the other
    // modes `onTap` is empty and the card opens. The two style functions capture nothing and get
    // the look handed to them when the pill paints.
    m_pill->setOptions(CalendarPickerPill::Options{
        .label = label,
        .selectedDay = m_params.selectedDate.date(),
        .activities = m_params.activities,
        .exceptions = m_params.exceptions,
        .onDaySelected = m_params.onDaySelected,
        .onToday = m_params.onToday,
        .background = [](const AppColors &c) { return c.hoverFill; },
        .textStyle =
            [](const AppTheme &t) {
                return t.text.bodySmall.withWeight(600)
                    .withColor(t.colors.textPrimary)
                    .withLetterSpacing(-0.2);
            },
        .now = std::nullopt,
        .opensCalendar = !calendar,
        .onTap = calendar ? m_params.onToday : std::function<void()>{},
        .fillWidth = false,
        .padding = QMarginsF(12, 6, 12, 6),
        .minHeight = 32,
        .overlayGap = 8,
        .progress = m_params.progress,
        .onOpenStatistics = m_params.onOpenStatistics,
    });
}

void DayNavigation::environmentChanged() {
    KitWidget::environmentChanged();
    applyToPill();
}
