#include "shared/widgets/navigation/icon_row_nav_bar.h"

#include "shared/widgets/navigation/nav_bar_icon_button.h"

IconRowNavBar::IconRowNavBar(Metrics metrics, QWidget *parent) : NavBarContainer(parent), m_metrics(metrics) {
    setRadius(metrics.radius);
    setFrameHeight(metrics.height);
    setPadding(QMarginsF(metrics.padding, 0, metrics.padding, 0));
}

void IconRowNavBar::setEntries(const QList<Entry> &entries) {
    // Buttons are kept and updated, so a running bounce survives a rebuild by the host.
    while (m_buttons.size() > entries.size())
        delete m_buttons.takeLast();
    while (m_buttons.size() < entries.size()) {
        auto *button = new NavBarIconButton(this);
        const int index = int(m_buttons.size());
        button->setIconSize(m_metrics.iconSize);
        button->setBoxSize(m_metrics.buttonWidth, m_metrics.buttonHeight);
        button->setOnTap([this, index] {
            if (m_onTap) m_onTap(index);
        });
        button->show();
        m_buttons.append(button);
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        m_buttons[i]->setIcon(entries[i].icon);
        m_buttons[i]->setFilled(entries[i].filled);
    }
    orderTabs();
    refresh();
    environmentChanged();
}

void IconRowNavBar::orderTabs() {
    // Tab reaches the buttons where the bar stands among its siblings, whenever they were made:
    // right after the last control that Tab stops at before the bar.
    QWidget *previous = previousInFocusChain();
    while (previous && previous != this && !(previous->focusPolicy() & Qt::TabFocus))
        previous = previous->previousInFocusChain();
    // Nothing before the bar: round the chain we came to its own buttons.
    if (m_buttons.contains(previous)) previous = nullptr;
    for (NavBarIconButton *button : std::as_const(m_buttons)) {
        if (previous && previous != this) setTabOrder(previous, button);
        previous = button;
    }
}

void IconRowNavBar::setCurrentIndex(int index) {
    m_currentIndex = index;
    refresh();
}

void IconRowNavBar::setSelectedColor(QColor color) {
    m_selectedColor = color;
    refresh();
}

void IconRowNavBar::refresh() {
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setSelected(i == m_currentIndex);
        m_buttons[i]->setSelectedColor(m_selectedColor);
    }
}

QSizeF IconRowNavBar::contentLogicalSize() const {
    return {double(m_buttons.size()) * (m_metrics.buttonWidth + 2 * m_metrics.gap), m_metrics.buttonHeight};
}

void IconRowNavBar::layoutContent() {
    const QRect area = contentRect();
    const double slot = px(m_metrics.buttonWidth + 2 * m_metrics.gap);
    const double rowWidth = double(m_buttons.size()) * slot;
    double x = area.left() + (area.width() - rowWidth) / 2;
    for (auto *button : m_buttons) {
        button->move(qRound(x + px(m_metrics.gap)), area.top() + (area.height() - button->height()) / 2);
        x += slot;
    }
}
