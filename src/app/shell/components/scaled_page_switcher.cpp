#include "app/shell/components/scaled_page_switcher.h"

#include "shared/animations/live_scale_layer.h"
#include "shared/utils/easing.h"
#include "shared/widgets/held_updates.h"

ScaledPageSwitcher::ScaledPageSwitcher(QWidget *parent)
    : KitWidget(parent), m_overlay(new LiveScaleLayer([this] { return currentScale(); },
                                                      [this] { return colors().background; }, this)) {
    m_controller.setValue(1.0);
    connect(&m_controller, &AnimationController::ticked, m_overlay, qOverload<>(&QWidget::update));
    connect(&m_controller, &AnimationController::finished, m_overlay, &LiveScaleLayer::stop);
}

double ScaledPageSwitcher::currentScale() const {
    return Easing::lerp(kStartScale, 1.0, Easing::kEaseOutBack(m_controller.value()));
}

void ScaledPageSwitcher::setPages(const QList<QWidget *> &pages) {
    m_pages = pages;
    for (QWidget *page : m_pages) {
        page->setParent(this);
        page->setGeometry(rect());
        page->setVisible(false);
    }
    if (QWidget *shown = m_pages.value(m_index)) shown->setVisible(true);
    if (m_overlay->view()) m_overlay->raise();
}

void ScaledPageSwitcher::setIndex(int index) {
    if (index == m_index) return;
    m_index = index;
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setVisible(i == index);
    QWidget *shown = m_pages.value(index);
    // A page never shown may have been built while Qt rendered the window and kept the hold on
    // its updates that Qt puts on a widget for that moment: it would scale in and stay blank.
    HeldUpdates::release(shown);
    if (!shown || !isVisible() || size().isEmpty()) return;
    m_overlay->start(shown);
    m_controller.forward();
}

void ScaledPageSwitcher::resizeEvent(QResizeEvent *) {
    for (QWidget *page : m_pages)
        page->setGeometry(rect());
    if (m_overlay->view()) m_overlay->setGeometry(rect());
}
