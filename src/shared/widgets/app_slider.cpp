#include "shared/widgets/app_slider.h"

#include "app/theme/fade_level.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

AppSlider::Geometry AppSlider::geometryFor(bool compact) {
    return compact ? Geometry{3, 8, 14} : Geometry{4, 10, 18};
}

AppSlider::AppSlider(QWidget *parent) : KitWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AppSlider::setRange(double min, double max) {
    m_min = min;
    m_max = std::max(min, max);
    m_value = std::clamp(m_value, m_min, m_max);
    update();
}

void AppSlider::setValue(double value) {
    m_value = std::clamp(value, m_min, m_max);
    update();
}

void AppSlider::setDivisions(std::optional<int> divisions) {
    m_divisions = divisions && *divisions > 0 ? divisions : std::nullopt;
}

void AppSlider::setColor(const QColor &color) {
    m_color = color;
    update();
}

void AppSlider::setCompact(bool compact) {
    m_compact = compact;
    updateGeometry();
    update();
}

QSize AppSlider::sizeHint() const {
    return QSize(ipx(160), ipx(2 * geometryFor(m_compact).haloRadius));
}

QRectF AppSlider::trackRect() const {
    const Geometry g = geometryFor(m_compact);
    // The halo stays inside the widget at both ends.
    const double inset = px(g.haloRadius);
    return QRectF(inset, (height() - px(g.trackHeight)) / 2, std::max(0.0, width() - 2 * inset),
                  px(g.trackHeight));
}

double AppSlider::snapped(double value) const {
    value = std::clamp(value, m_min, m_max);
    if (!m_divisions || m_max <= m_min) return value;
    const double step = (m_max - m_min) / *m_divisions;
    return m_min + std::round((value - m_min) / step) * step;
}

double AppSlider::valueAt(double x) const {
    const QRectF track = trackRect();
    const double t = track.width() > 0 ? std::clamp((x - track.left()) / track.width(), 0.0, 1.0) : 0;
    return snapped(m_min + t * (m_max - m_min));
}

void AppSlider::moveTo(double value) {
    if (value == m_value) return;
    m_value = value;
    update();
    if (m_onChanged) m_onChanged(m_value);
}

void AppSlider::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometryFor(m_compact);
    const QColor color = m_color.isValid() ? m_color : colors().accentOrange;
    const QRectF track = trackRect();
    const double t = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    const double x = track.left() + t * track.width();
    const double r = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surfaceVariant);
    painter.drawRoundedRect(track, r, r);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), track.height()), r, r);
    const QPointF centre(x, track.center().y());
    if (m_dragging || hasFocus()) {
        painter.setBrush(faded(color, FadeLevel::tint));
        painter.drawEllipse(centre, px(g.haloRadius), px(g.haloRadius));
    }
    painter.setBrush(color);
    painter.drawEllipse(centre, px(g.thumbRadius), px(g.thumbRadius));
}

void AppSlider::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    moveTo(valueAt(event->position().x()));
    update();
}

void AppSlider::mouseMoveEvent(QMouseEvent *event) {
    if (m_dragging) moveTo(valueAt(event->position().x()));
}

void AppSlider::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_dragging) return;
    m_dragging = false;
    update();
    if (m_onChangeEnd) m_onChangeEnd(m_value);
}

void AppSlider::keyPressEvent(QKeyEvent *event) {
    const double step = m_divisions ? (m_max - m_min) / *m_divisions : (m_max - m_min) / 100;
    double target = m_value;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        target -= step;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        target += step;
        break;
    case Qt::Key_PageDown:
        target -= 10 * step;
        break;
    case Qt::Key_PageUp:
        target += 10 * step;
        break;
    case Qt::Key_Home:
        target = m_min;
        break;
    case Qt::Key_End:
        target = m_max;
        break;
    default:
        KitWidget::keyPressEvent(event);
        return;
    }
    moveTo(snapped(target));
    if (m_onChangeEnd) m_onChangeEnd(m_value);
}
