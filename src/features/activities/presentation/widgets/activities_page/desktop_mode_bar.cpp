#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"

#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"

#include <QHBoxLayout>

namespace {
constexpr double kInset = 45;
}

DesktopModeBar::DesktopModeBar(QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("DesktopModeBar"));
    m_switcher = new ModeSwitcher(this);
    m_navigation = new DayNavigation(this);
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(0);
    m_row->addWidget(m_switcher);
    m_row->addStretch(1);
    m_row->addWidget(m_navigation);
    m_row->setContentsMargins(ipx(kInset), 0, ipx(kInset), 0);
    connect(m_switcher, &ModeSwitcher::modeChosen, this, [this](DesktopDisplayMode mode) {
        if (m_params.onModeChanged) m_params.onModeChanged(mode);
    });
}

void DesktopModeBar::setParams(Params params) {
    m_params = std::move(params);
    m_switcher->setModeOrder(m_params.modeOrder);
    m_switcher->setMode(m_params.mode);
    m_navigation->setParams(DayNavigation::Params{
        .mode = m_params.mode,
        .daysCount = m_params.daysCount,
        .selectedDate = m_params.selectedDate,
        .calendarYear = m_params.calendarYear,
        .onPrev = m_params.onPrev,
        .onNext = m_params.onNext,
        .onToday = m_params.onToday,
        .onDaySelected = m_params.onDaySelected,
        .activities = m_params.activities,
        .exceptions = m_params.exceptions,
        .progress = m_params.progress,
        .onOpenStatistics = m_params.onOpenStatistics,
    });
}

void DesktopModeBar::setTemplatesButton(QWidget *button) {
    if (m_templates == button) return;
    delete m_templates;
    m_templates = button;
    if (!button) return;
    button->setParent(this);
    m_row->addSpacing(ipx(8));
    m_row->addWidget(button);
}

void DesktopModeBar::environmentChanged() {
    KitWidget::environmentChanged();
    m_row->setContentsMargins(ipx(kInset), 0, ipx(kInset), 0);
}
