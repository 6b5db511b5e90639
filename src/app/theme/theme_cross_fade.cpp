/*
 * Covers the parent with a picture of its old look and paints it at falling opacity until the
 * controller finishes. The held picture doubles as the running state: start() sets it and finish()
 * drops it.
 */
#include "app/theme/theme_cross_fade.h"

#include <QPainter>

ThemeCrossFade::ThemeCrossFade(QWidget *parent) : QWidget(parent), m_controller(kDuration) {
    setObjectName(QStringLiteral("ThemeCrossFade"));
    // Clicks reach the widgets below while the fade runs.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    connect(&m_controller, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_controller, &AnimationController::finished, this, &ThemeCrossFade::finish);
}

void ThemeCrossFade::start(QPixmap before) {
    // A null picture leaves a fade already under way as it is.
    if (before.isNull()) return;
    m_before = std::move(before);
    if (parentWidget()) setGeometry(parentWidget()->rect());
    raise();
    show();
    m_controller.forward();
}

double ThemeCrossFade::oldLookOpacity() const {
    return isRunning() ? 1.0 - m_controller.value() : 0.0;
}

void ThemeCrossFade::paintEvent(QPaintEvent *) {
    if (m_before.isNull()) return;
    QPainter painter(this);
    painter.setOpacity(oldLookOpacity());
    painter.drawPixmap(rect(), m_before);
}

void ThemeCrossFade::finish() {
    m_before = QPixmap();
    hide();
}
