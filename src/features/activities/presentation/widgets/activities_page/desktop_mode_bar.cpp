/*
 * Arranges the mode tabs, the day navigation and an optional templates button in one row, or in
 * two when the width runs short. arrangementFor makes that choice from the children's current size
 * hints, and both heightForWidth and place() rely on it, so the height reported for a width
 * matches where the controls are put. New parameters, another button, resizes, environment changes
 * and layout requests all end in place().
 */
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"

#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"

#include <QEvent>

#include <algorithm>

namespace {
constexpr double kInset = 45;
// A narrow page lends the bar some of its side room before the tabs would be cut.
constexpr double kNarrowInset = 12;
constexpr double kTemplatesGap = 8;
constexpr double kStackGap = 10;
} // namespace

DesktopModeBar::DesktopModeBar(QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("DesktopModeBar"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_switcher = new ModeSwitcher(this);
    m_navigation = new DayNavigation(this);
    connect(m_switcher, &ModeSwitcher::modeChosen, this, [this](DesktopDisplayMode mode) {
        // Reads the callback when a tab is chosen, so setParams can replace it without connecting
        // again; an empty one is skipped.
        if (m_params.onModeChanged) m_params.onModeChanged(mode);
    });
}

void DesktopModeBar::setParams(Params params) {
    // Stored first, since the argument is moved from and both children are fed out of m_params
    // below.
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
    // The date's label may have changed its width.
    place();
}

void DesktopModeBar::setTemplatesButton(QWidget *button) {
    // Without this return, passing the current button again would delete it and then keep a
    // pointer to freed memory.
    if (m_templates == button) return;
    delete m_templates;
    m_templates = button;
    if (button) {
        button->setParent(this);
        // Qt hides a widget when its parent is set, so the button has to be shown again.
        button->show();
    }
    place();
}

int DesktopModeBar::trailingWidth() const {
    int width = m_navigation->sizeHint().width();
    if (m_templates) width += ipx(kTemplatesGap) + m_templates->sizeHint().width();
    return width;
}

int DesktopModeBar::rowHeight() const {
    int height = std::max(m_switcher->sizeHint().height(), m_navigation->sizeHint().height());
    if (m_templates) height = std::max(height, m_templates->sizeHint().height());
    return height;
}

DesktopModeBar::Arrangement DesktopModeBar::arrangementFor(int width) const {
    const int tabs = m_switcher->sizeHint().width();
    const int trailing = trailingWidth();
    const int inset = ipx(kInset);
    // The free room between the tabs and the navigation may shrink to nothing before a second row.
    if (2 * inset + tabs + trailing <= width) return {false, inset};
    const int widest = std::max(tabs, trailing);
    // Stacked rows share one inset, set by the wider row. With insets of 12 and 45 and a widest
    // row of 400, a width of 460 gives 30, while 410 would give 5 and is held at 12, so the row
    // then overruns.
    return {true, std::clamp((width - widest) / 2, ipx(kNarrowInset), inset)};
}

QSize DesktopModeBar::sizeHint() const {
    const int width = 2 * ipx(kInset) + m_switcher->sizeHint().width() + trailingWidth();
    return QSize(width, rowHeight());
}

QSize DesktopModeBar::minimumSizeHint() const {
    // Room for the wider of the two stacked rows at the narrow inset; the height is asked for that
    // same width.
    const int width = 2 * ipx(kNarrowInset) + std::max(m_switcher->sizeHint().width(), trailingWidth());
    return QSize(width, heightForWidth(width));
}

int DesktopModeBar::heightForWidth(int width) const {
    return arrangementFor(width).stacked ? 2 * rowHeight() + ipx(kStackGap) : rowHeight();
}

void DesktopModeBar::place() {
    const Arrangement arrangement = arrangementFor(width());
    const int row = rowHeight();
    const auto centred = [row](QWidget *widget, int left, int top) {
        const QSize size = widget->sizeHint();
        widget->setGeometry(left, top + (row - size.height()) / 2, size.width(), size.height());
    };
    centred(m_switcher, arrangement.inset, 0);
    // The navigation and the button keep to the right end, under the tabs when stacked.
    const int trailingTop = arrangement.stacked ? row + ipx(kStackGap) : 0;
    // Works leftwards from the right edge: at width 1000, inset 45, gap 8 and a button of 100, the
    // button starts at 855 and the navigation ends at 847.
    int right = width() - arrangement.inset;
    if (m_templates) {
        right -= m_templates->sizeHint().width();
        centred(m_templates, right, trailingTop);
        right -= ipx(kTemplatesGap);
    }
    centred(m_navigation, right - m_navigation->sizeHint().width(), trailingTop);
    const int height = heightForWidth(width());
    // Starts at -1, so the first placement always notifies the holder; later resizes that keep the
    // height cause no further layout pass there.
    if (height != m_placedHeight) {
        m_placedHeight = height;
        updateGeometry();
    }
}

bool DesktopModeBar::event(QEvent *event) {
    // A control that changed its size (a longer date, other texts) asks its holder to lay out.
    if (event->type() == QEvent::LayoutRequest) place();
    return KitWidget::event(event);
}

void DesktopModeBar::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}

void DesktopModeBar::environmentChanged() {
    KitWidget::environmentChanged();
    place();
}
