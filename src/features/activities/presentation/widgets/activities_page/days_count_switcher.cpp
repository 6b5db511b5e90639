/*
 * A change of modes sets the animation back to 0, and one turn of the event loop later a snapshot
 * of the content is laid over it and drawn at the animated scale. When the animation finishes, the
 * widget hides and drops the picture, so the live content shows again.
 */
#include "features/activities/presentation/widgets/activities_page/days_count_switcher.h"

#include "shared/utils/easing.h"

#include <QPainter>
#include <QTimer>

DaysCountSwitcher::DaysCountSwitcher(QWidget *content, QWidget *parent)
    : KitWidget(parent), m_content(content), m_controller(kDuration) {
    setObjectName(QStringLiteral("DaysCountSwitcher"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    // At the end value currentScale() gives 1, so the widget reads as still before any change.
    m_controller.setValue(1);
    connect(&m_controller, &AnimationController::ticked, this, [this] { update(); });
    connect(&m_controller, &AnimationController::finished, this, [this] {
        hide();
        m_picture = {};
    });
}

void DaysCountSwitcher::setModes(int daysCount, ViewMode viewMode, TimelineDisplayMode displayMode) {
    const Modes next{daysCount, viewMode, displayMode};
    const bool changed = m_modes && *m_modes != next;
    m_modes = next;
    if (!changed) return;
    m_controller.setValue(0);
    // The picture waits for the new content to be laid out.
    QTimer::singleShot(0, this, [this] { start(); });
}

void DaysCountSwitcher::start() {
    if (!m_content || !m_content->isVisible()) return;
    setGeometry(m_content->geometry());
    m_picture = m_content->grab();
    show();
    m_controller.forward(true);
}

double DaysCountSwitcher::currentScale() const {
    return Easing::lerp(0.96, 1.0, Easing::kEaseOutBack(m_controller.value()));
}

void DaysCountSwitcher::paintEvent(QPaintEvent *) {
    if (m_picture.isNull()) return;
    QPainter painter(this);
    // The fill hides the live content, which would show round the smaller picture: at 0.96 a 1000
    // px wide picture leaves 20 px uncovered on each side.
    painter.fillRect(rect(), colors().background);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = currentScale();
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.drawPixmap(rect(), m_picture);
}
