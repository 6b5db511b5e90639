/*
 * Turns day statistics into colours, draws them once into a pixmap and shows a horizontally
 * scrolled part of it. setDays and environmentChanged go through recolor, which drops the pixmap
 * when the colours differ; the next paintEvent renders it again, while scrolling only moves it.
 * Wheel, keys and resizing go through scrollTo, which keeps the offset in range and records in
 * m_atEnd whether the view is at the newest week.
 */
#include "features/activities/presentation/widgets/statistics_page/year_heatmap.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

YearHeatmap::YearHeatmap(QWidget *parent) : KitWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void YearHeatmap::setDays(const QList<DayStats> &days) {
    m_days = days;
    recolor();
}

void YearHeatmap::recolor() {
    const auto &c = colors();
    QList<QColor> next;
    next.reserve(m_days.size());
    for (const DayStats &day : std::as_const(m_days))
        next.append(
            c.completionColor(int(day.completed().size()), int(day.planned().size())).value_or(c.hoverFill));
    if (next == m_colors) return;
    const bool sameLength = next.size() == m_colors.size();
    m_colors = std::move(next);
    m_cache = {};
    updateGeometry();
    // A different number of days makes the old offset meaningless, so the view returns to the
    // newest weeks.
    if (!sameLength) m_atEnd = true;
    scrollTo(m_atEnd ? maximumOffset() : m_offset);
}

QSizeF YearHeatmap::canvasSize() const {
    if (m_colors.isEmpty()) return {};
    // 365 days fill 53 columns, the last one partly: 53 × 15 - 3 = 792, as no gap follows the last
    // column.
    const double columns = std::ceil(m_colors.size() / 7.0);
    return QSizeF(columns * kPitch - 3, kHeight);
}

QSize YearHeatmap::sizeHint() const {
    return QSize(ipx(std::min(canvasSize().width(), 320.0)), ipx(kHeight));
}

double YearHeatmap::maximumOffset() const {
    return std::max(0.0, px(canvasSize().width()) - width());
}

void YearHeatmap::scrollTo(double offset) {
    m_offset = std::clamp(offset, 0.0, maximumOffset());
    // Also true when the whole map fits, as the maximum is then 0; if the widget narrows later,
    // the newest weeks stay in view.
    m_atEnd = m_offset >= maximumOffset();
    update();
}

void YearHeatmap::resizeEvent(QResizeEvent *) {
    // The newest weeks stay in view while the page is resized.
    scrollTo(m_atEnd ? maximumOffset() : m_offset);
}

void YearHeatmap::environmentChanged() {
    // Cleared here because recolor returns early on equal colours, and the old pixmap would keep
    // the former scale.
    m_cache = {};
    recolor();
    scrollTo(m_atEnd ? maximumOffset() : m_offset);
}

void YearHeatmap::render() {
    const QSizeF canvas = canvasSize();
    const qreal dpr = devicePixelRatioF();
    m_cache = QPixmap((QSizeF(px(canvas.width()), px(canvas.height())) * dpr).toSize());
    m_cache.setDevicePixelRatio(dpr);
    m_cache.fill(Qt::transparent);
    QPainter painter(&m_cache);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < m_colors.size(); ++i) {
        painter.setBrush(m_colors[i]);
        painter.drawRoundedRect(
            QRectF(px(double(i / 7) * kPitch), px(double(i % 7) * kPitch), px(kSquare), px(kSquare)), px(2),
            px(2));
    }
}

void YearHeatmap::paintEvent(QPaintEvent *) {
    if (m_colors.isEmpty()) return;
    if (m_cache.isNull()) render();
    QPainter painter(this);
    painter.drawPixmap(QPointF(-m_offset, 0), m_cache);
}

void YearHeatmap::wheelEvent(QWheelEvent *event) {
    const QPoint delta = event->angleDelta();
    // Shift turns a plain wheel sideways; a sideways wheel or trackpad needs none.
    const int step = delta.x() != 0 ? delta.x() : (event->modifiers() & Qt::ShiftModifier) ? delta.y() : 0;
    // An ignored event passes to the parent, so a plain vertical wheel can still scroll what
    // encloses the map.
    if (step == 0 || maximumOffset() <= 0) {
        event->ignore();
        return;
    }
    // One notch of 120 moves three columns, 45 logical pixels; the floating-point division keeps
    // the smaller steps of a trackpad.
    scrollTo(m_offset - step / 120.0 * px(3 * kPitch));
    event->accept();
}

void YearHeatmap::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
        scrollTo(m_offset - px(kPitch));
        return;
    case Qt::Key_Right:
        scrollTo(m_offset + px(kPitch));
        return;
    case Qt::Key_Home:
        scrollTo(0);
        return;
    case Qt::Key_End:
        scrollTo(maximumOffset());
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}
