#include "app/shell/components/scaled_page_switcher.h"

#include "shared/utils/easing.h"
#include "shared/widgets/held_updates.h"
#include "shared/widgets/painted_layer.h"

#include <QPainter>

ScaledPageSwitcher::ScaledPageSwitcher(QWidget *parent)
    : KitWidget(parent),
      m_overlay(new PaintedLayer([this](QPainter &painter) { paintOverlay(painter); }, this)) {
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->hide();
    m_controller.setValue(1.0);
    connect(&m_controller, &AnimationController::ticked, m_overlay, qOverload<>(&QWidget::update));
    connect(&m_controller, &AnimationController::finished, this, [this] {
        m_overlay->hide();
        m_snapshot = {};
    });
}

// Draws the entering page's snapshot at the current scale over the live page.
void ScaledPageSwitcher::paintOverlay(QPainter &painter) const {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), colors().background);
    const double s = currentScale();
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(s, s);
    painter.translate(-width() / 2.0, -height() / 2.0);
    painter.drawPixmap(rect(), m_snapshot);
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
    m_overlay->raise();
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
    m_snapshot = shown->grab();
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    m_overlay->show();
    m_controller.forward();
}

void ScaledPageSwitcher::resizeEvent(QResizeEvent *) {
    for (QWidget *page : m_pages)
        page->setGeometry(rect());
    m_overlay->setGeometry(rect());
}
