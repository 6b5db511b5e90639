/*
 * Lets a page name the tab that encloses it. On being shown, the setter searches its parent chain
 * for a scope, keeps a guarded pointer to that tab's handles and writes the title there; later
 * title changes go through the same pointer. The title is withdrawn when the navigator drops below
 * the page or when the setter is destroyed.
 */
#include "app/shell/tabs/tab_title_scope.h"

#include "app/shell/tabs/app_tab.h"
#include "shared/animations/page_navigator.h"

TabHandles *TabTitleScope::capture(const QWidget *context) {
    for (const QWidget *w = context; w; w = w->parentWidget())
        if (auto *scope = qobject_cast<const TabTitleScope *>(w)) return scope->m_handles;
    return nullptr;
}

TabTitleSetter::TabTitleSetter(QString title, QWidget *child, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)), m_child(child) {
    m_child->setParent(this);
}

TabTitleSetter::~TabTitleSetter() {
    if (m_captured) m_captured->setTitle(std::nullopt);
}

void TabTitleSetter::setTitle(QString title) {
    m_title = std::move(title);
    if (m_captured) m_captured->setTitle(m_title);
}

void TabTitleSetter::showEvent(QShowEvent *) {
    if (m_captured) return;
    m_captured = TabTitleScope::capture(this);
    if (!m_captured) return;
    m_captured->setTitle(m_title);
    // Leaving the tab's stack clears the title at once, before the exit transition has played.
    if (PageNavigator *navigator = PageNavigator::of(this)) {
        // If depth is 2 here, a pop from 3 to 2 keeps the title and a pop to 1 clears it.
        const int depth = navigator->depth();
        connect(navigator, &PageNavigator::popped, this, [this, navigator, depth] {
            if (m_captured && navigator->depth() < depth) {
                m_captured->setTitle(std::nullopt);
                m_captured = nullptr;
            }
        });
    }
}

void TabTitleSetter::resizeEvent(QResizeEvent *) {
    m_child->setGeometry(rect());
}
