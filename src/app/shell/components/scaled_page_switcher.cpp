#include "app/shell/components/scaled_page_switcher.h"

void ScaledPageSwitcher::setPages(const QList<QWidget *> &pages) {
    m_pages = pages;
    for (QWidget *page : m_pages) {
        page->setParent(this);
        page->setGeometry(rect());
    }
    setIndex(m_index);
}

void ScaledPageSwitcher::setIndex(int index) {
    m_index = index;
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == index);
}

void ScaledPageSwitcher::resizeEvent(QResizeEvent *) {
    for (QWidget *page : m_pages)
        page->setGeometry(rect());
}
