#include "app/shell/tabs/desktop_tab_bar.h"

#include "app/shell/tabs/tabs_cubit.h"
#include "app/theme/fade_level.h"
#include "core/platform/window_control.h"
#include "shared/utils/hairline.h"
#include "shared/utils/ui_scale.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr AppIcon kChevronLeft = AppIcon::round(0xE5CB);
constexpr AppIcon kChevronRight = AppIcon::round(0xE5CC);
constexpr AppIcon kClose = AppIcon::round(0xE5CD);
constexpr AppIcon kAdd = AppIcon::round(0xE145);

AppIcon iconOf(TabDestination destination) {
    switch (destination) {
    case TabDestination::activities:
        return AppIcon::symbol(0xE855);
    case TabDestination::knowledge:
        return AppIcon::filled(0xE80C);
    case TabDestination::tags:
        return AppIcon::symbol(0xF500);
    }
    return AppIcon::symbol(0xE855);
}

bool filledIcon(TabDestination destination) {
    return destination != TabDestination::knowledge;
}

QColor accentOf(const AppColors &colors, TabDestination destination) {
    switch (destination) {
    case TabDestination::activities:
        return colors.accentOrange;
    case TabDestination::knowledge:
        return colors.accentBlue;
    case TabDestination::tags:
        return colors.accentGreen;
    }
    return colors.accentOrange;
}

} // namespace

DesktopTabBar::DesktopTabBar(TabsCubit &tabs, WindowControl *window, QWidget *parent)
    : KitWidget(parent), m_tabs(tabs), m_window(window) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_tabs, &StateHolder::stateChanged, this, &DesktopTabBar::followTabs);
    followTabs();
}

QSize DesktopTabBar::sizeHint() const {
    return QSize(ipx(400), ipx(kHeight));
}

void DesktopTabBar::environmentChanged() {
    updateGeometry();
    update();
}

void DesktopTabBar::followTabs() {
    for (const auto &connection : m_tabConnections)
        disconnect(connection);
    m_tabConnections.clear();
    for (const AppTab &tab : m_tabs.state().tabs) {
        m_tabConnections << connect(&tab.handles(), &TabHandles::titleChanged, this,
                                    qOverload<>(&QWidget::update));
        m_tabConnections << connect(&tab.handles(), &TabHandles::depthChanged, this,
                                    qOverload<>(&QWidget::update));
    }
    update();
}

QRectF DesktopTabBar::backRect() const {
    return QRectF(px(kWindowButtonsGap), 0, px(kArrowWidth), px(kHeight));
}

QRectF DesktopTabBar::forwardRect() const {
    return backRect().translated(px(kArrowWidth), 0);
}

QString DesktopTabBar::titleOf(int index) const {
    const AppTab &tab = m_tabs.state().tabs[index];
    if (const auto &title = tab.handles().title()) return *title;
    return TabDestinationX::localizedLabel(tab.destination(), this);
}

double DesktopTabBar::tabWidth(int index) const {
    QFont font = fontFor(theme().text.bodyMedium.withSize(13).withWeight(500));
    const double text = QFontMetricsF(font).horizontalAdvance(titleOf(index));
    const bool closable = m_tabs.state().tabs.size() > 1;
    const double content = px(12 + 14 + 6) + std::ceil(text) + 1 + (closable ? px(4 + 18) : 0) + px(12);
    return std::clamp(content, px(kMinTabWidth), px(kMaxTabWidth));
}

QList<QRectF> DesktopTabBar::tabRects() const {
    QList<QRectF> rects;
    double x = forwardRect().right() + Hairline::width(devicePixelRatioF() * scale());
    for (int i = 0; i < m_tabs.state().tabs.size(); ++i) {
        const double w = tabWidth(i);
        rects << QRectF(x, 0, w, px(kHeight));
        x += w;
    }
    return rects;
}

QRectF DesktopTabBar::closeRect(int index) const {
    const QRectF tab = tabRects().value(index);
    return QRectF(tab.right() - px(12 + 18), tab.center().y() - px(9), px(18), px(18));
}

QRectF DesktopTabBar::newTabRect() const {
    const auto tabs = tabRects();
    const double x = tabs.isEmpty() ? forwardRect().right() : tabs.last().right();
    return QRectF(x, 0, px(kNewTabSize), px(kNewTabSize));
}

bool DesktopTabBar::isBackEnabled() const {
    const TabHandles &handles = m_tabs.state().activeTab().handles();
    return handles.depth() > 0 || !handles.backHistory.isEmpty();
}

bool DesktopTabBar::isForwardEnabled() const {
    const TabHandles &handles = m_tabs.state().activeTab().handles();
    return handles.depth() == 0 && !handles.forwardHistory.isEmpty();
}

std::optional<int> DesktopTabBar::tabAt(QPointF point) const {
    const auto rects = tabRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(point)) return i;
    return std::nullopt;
}

void DesktopTabBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const double dpr = devicePixelRatioF() * scale();
    const double hairline = Hairline::width(dpr);
    painter.fillRect(rect(), c.tabBarBackground);

    auto paintArrow = [&](QRectF box, AppIcon icon, bool enabled) {
        if (enabled && box.contains(m_hover)) painter.fillRect(box, c.tabArrowHoverFill);
        IconFonts::paint(painter, box, icon, enabled ? c.tabArrowIcon : c.tabArrowIconDisabled, px(18));
    };
    paintArrow(backRect(), kChevronLeft, isBackEnabled());
    paintArrow(forwardRect(), kChevronRight, isForwardEnabled());
    painter.fillRect(QRectF(forwardRect().right(), 0, hairline, height()), c.tabBarDivider);

    const auto rects = tabRects();
    const auto &tabs = m_tabs.state().tabs;
    const bool closable = tabs.size() > 1;
    QFont active = fontFor(theme().text.bodyMedium.withSize(13).withWeight(500));
    QFont inactive = fontFor(theme().text.bodyMedium.withSize(13).withWeight(400));
    for (int i = 0; i < tabs.size(); ++i) {
        const AppTab &tab = tabs[i];
        QRectF box = rects[i];
        if (m_dragging && m_pressedTab == i) continue;
        const bool isActive = tab.id() == m_tabs.state().activeTabId;
        const bool hovered = box.contains(m_hover);
        painter.fillRect(box, isActive ? c.raisedSurface : hovered ? c.tabHover : c.tabBarBackground);
        painter.fillRect(QRectF(box.right() - hairline, 0, hairline, box.height()), c.tabBarDivider);

        QColor accent = accentOf(c, tab.destination());
        if (!isActive) accent = faded(accent, FadeLevel::soft);
        const QRectF iconBox(box.left() + px(12), box.center().y() - px(7), px(14), px(14));
        IconFonts::paint(painter, iconBox, iconOf(tab.destination()), accent, px(14),
                         filledIcon(tab.destination()) ? std::optional<double>(1.0) : std::nullopt);

        const double textLeft = iconBox.right() + px(6);
        const double textRight = box.right() - px(12) - (closable ? px(18 + 4) : 0);
        painter.setFont(isActive ? active : inactive);
        painter.setPen(isActive ? c.tabActiveText : c.textSecondary);
        const QRectF textBox(textLeft, 0, std::max(0.0, textRight - textLeft), box.height());
        painter.drawText(
            textBox, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(painter.font()).elidedText(titleOf(i), Qt::ElideRight, textBox.width()));

        if (closable && (isActive || hovered)) {
            const QRectF close = closeRect(i);
            if (close.contains(m_hover)) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(c.tabCloseHoverFill);
                painter.drawRoundedRect(close, px(4), px(4));
            }
            IconFonts::paint(painter, close, kClose, c.tabCloseIcon, px(12));
        }
    }

    const QRectF plus = newTabRect();
    if (plus.contains(m_hover)) painter.fillRect(plus, c.newTabHoverFill);
    IconFonts::paint(painter, plus, kAdd, c.newTabIcon, px(16));

    if (m_dragging && m_pressedTab && *m_pressedTab < rects.size()) {
        QRectF box = rects[*m_pressedTab].translated(m_hover.x() - m_pressPoint.x(), 0);
        painter.setOpacity(0.85);
        painter.fillRect(box, c.raisedSurface);
        painter.setPen(c.tabActiveText);
        painter.setFont(active);
        painter.drawText(
            box.adjusted(px(32), 0, -px(12), 0), Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetricsF(active).elidedText(titleOf(*m_pressedTab), Qt::ElideRight, box.width() - px(44)));
        painter.setOpacity(1);
    }
    painter.fillRect(QRectF(0, height() - hairline, width(), hairline), c.tabBarDivider);
}

void DesktopTabBar::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressPoint = event->position();
    m_pressedTab = tabAt(event->position());
    m_dragging = false;
}

void DesktopTabBar::mouseMoveEvent(QMouseEvent *event) {
    m_hover = event->position();
    if (m_pressedTab && (event->buttons() & Qt::LeftButton) &&
        std::abs(m_hover.x() - m_pressPoint.x()) > px(4))
        m_dragging = true;
    update();
}

void DesktopTabBar::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF point = event->position();
    const auto &tabs = m_tabs.state().tabs;
    if (m_dragging && m_pressedTab) {
        // Places before the moved tab was taken out: the items whose middle lies left of the drop.
        const auto rects = tabRects();
        int target = 0;
        for (const QRectF &rect : rects)
            if (rect.center().x() < point.x()) ++target;
        if (newTabRect().center().x() < point.x()) ++target;
        const int oldIndex = *m_pressedTab;
        m_dragging = false;
        m_pressedTab.reset();
        if (oldIndex < tabs.size()) m_tabs.reorderTab(oldIndex, std::clamp(target, 0, int(tabs.size())));
        update();
        return;
    }
    m_dragging = false;
    const auto pressed = std::exchange(m_pressedTab, std::nullopt);
    if (backRect().contains(point) && isBackEnabled()) return m_tabs.goBack(m_tabs.state().activeTabId);
    if (forwardRect().contains(point) && isForwardEnabled())
        return m_tabs.goForward(m_tabs.state().activeTabId);
    if (newTabRect().contains(point)) return m_tabs.addTab();
    const auto index = tabAt(point);
    if (!index || index != pressed) return;
    const QString id = tabs[*index].id();
    const bool isActive = id == m_tabs.state().activeTabId;
    if (tabs.size() > 1 && closeRect(*index).contains(point) &&
        (isActive || tabRects()[*index].contains(point)))
        return m_tabs.closeTab(id);
    m_tabs.switchTab(id);
}

void DesktopTabBar::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->position().x() < newTabRect().right() || !m_window) return;
    if (m_window->isMaximized())
        m_window->unmaximize();
    else
        m_window->maximize();
}

void DesktopTabBar::leaveEvent(QEvent *) {
    m_hover = QPointF(-1, -1);
    update();
}
