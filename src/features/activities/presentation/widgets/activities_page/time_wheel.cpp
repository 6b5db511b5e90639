/*
 * Paints and turns two wrapping columns of numbers, hours on the left half and minutes on the
 * right. Wheel, drag, click and arrow keys are each reduced to a column and a signed number of
 * rows, and all go through step(), which changes the time, repaints and notifies. Positive steps
 * mean later values. Painting and hit testing share rowHeight() and the middle line of the widget,
 * so a click lands on the row that is seen.
 */
#include "features/activities/presentation/widgets/activities_page/time_wheel.h"

#include "app/theme/fade_level.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

constexpr double kRow = 36;
constexpr int kVisibleRows = 5;
// Must divide 60 evenly, since 60 / kMinuteStep is the number of positions after which the minutes
// wrap.
constexpr int kMinuteStep = 5;

} // namespace

TimeWheel::TimeWheel(QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("TimeWheel"));
    // Strong focus lets both Tab and a click focus the wheel; without focus the arrow keys would
    // not arrive.
    setFocusPolicy(Qt::StrongFocus);
}

QSize TimeWheel::sizeHint() const {
    return QSize(ipx(240), ipx(kRow * kVisibleRows));
}

double TimeWheel::rowHeight() const {
    // Taken from the actual height, not from kRow, so five rows fill the widget at whatever size
    // the layout gives it.
    return height() / double(kVisibleRows);
}

// An invalid time leaves the old one in place. The integer division drops the rest, so 14:38
// becomes 14:35, and seconds are lost. The change callback does not run here; only step() calls
// it.
void TimeWheel::setTime(QTime time) {
    if (!time.isValid()) return;
    m_time = QTime(time.hour(), time.minute() / kMinuteStep * kMinuteStep);
    update();
}

bool TimeWheel::isMinuteColumn(double x) const {
    return x >= width() / 2.0;
}

void TimeWheel::step(bool minutes, int steps) {
    if (steps == 0) return;
    // Each column turns on its own, as on a wheel: minutes do not carry into the hour.
    const int hour = minutes ? m_time.hour() : ((m_time.hour() + steps) % 24 + 24) % 24;
    const int positions = 60 / kMinuteStep;
    // In C++ the remainder of a negative number is negative, hence the second addition and modulo.
    // Minute 55 with one step gives (11 + 1) % 12 = 0, so 00; hour 0 with -1 gives (-1 + 24) % 24
    // = 23.
    const int minute =
        minutes ? ((m_time.minute() / kMinuteStep + steps) % positions + positions) % positions * kMinuteStep
                : m_time.minute();
    m_time = QTime(hour, minute);
    update();
    // Runs last, so a callback that reads time() already sees the new value.
    if (m_onChanged) m_onChanged(m_time);
}

void TimeWheel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double row = rowHeight();
    const QRectF band(px(8), row * (kVisibleRows / 2), width() - px(16), row);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().hoverFill.isValid() ? colors().hoverFill
                                                  : faded(colors().border, FadeLevel::half));
    painter.drawRoundedRect(band, px(10), px(10));
    const auto column = [&](double left, double right, int value, int count, int stepSize, bool focused) {
        for (int offset = -(kVisibleRows / 2); offset <= kVisibleRows / 2; ++offset) {
            // Works in positions, not values, and wraps as step() does: at minute 55 the row two
            // below the centre is (11 + 2) % 12 = 1, shown as 05.
            const int index = ((value / stepSize + offset) % count + count) % count;
            const bool centre = offset == 0;
            TextStyle style = theme().text.titleLarge.withWeight(centre ? 700 : 500);
            QColor color = centre ? colors().textPrimary : colors().textTertiary;
            if (centre && focused && hasFocus()) color = colors().accentOrange;
            // Rows fade with their distance from the centre: 1.0, then 0.7, then 0.4.
            color.setAlphaF(float(centre ? 1.0 : 1.0 - 0.3 * std::abs(offset)));
            painter.setFont(fontFor(style));
            painter.setPen(color);
            const QRectF cell(left, row * (offset + kVisibleRows / 2), right - left, row);
            painter.drawText(cell, Qt::AlignCenter,
                             QStringLiteral("%1").arg(index * stepSize, 2, 10, QLatin1Char('0')));
        }
    };
    column(0, width() / 2.0, m_time.hour(), 24, 1, !m_minutesFocused);
    column(width() / 2.0, width(), m_time.minute(), 60 / kMinuteStep, kMinuteStep, m_minutesFocused);
    painter.setPen(colors().textPrimary);
    painter.setFont(fontFor(theme().text.titleLarge.withWeight(700)));
    painter.drawText(band, Qt::AlignCenter, QStringLiteral(":"));
}

void TimeWheel::wheelEvent(QWheelEvent *event) {
    const int delta = event->angleDelta().y();
    // A purely horizontal scroll is left to the parent widget.
    if (delta == 0) return event->ignore();
    // One notch is 120 units, but fine-grained devices send less. Fractions add up until a whole
    // row is reached: two events of 60 give 0.5 and then 1.0, which turns one row and leaves 0.
    m_wheelRemainder += delta / 120.0;
    const int steps = int(m_wheelRemainder);
    m_wheelRemainder -= steps;
    // Turning the wheel away (down) brings later values, as a drum does.
    step(isMinuteColumn(event->position().x()), -steps);
    event->accept();
}

void TimeWheel::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mousePressEvent(event);
    m_dragY = event->position().y();
    // The column is fixed at the press, so a drag that strays over the middle keeps turning the
    // one it began on.
    m_dragMinutes = isMinuteColumn(event->position().x());
    m_minutesFocused = m_dragMinutes;
    m_dragged = false;
    update();
}

void TimeWheel::mouseMoveEvent(QMouseEvent *event) {
    if (!m_dragY) return;
    // Positive when the pointer has moved up, which pulls later values into the middle.
    const double moved = *m_dragY - event->position().y();
    const int steps = int(moved / rowHeight());
    if (steps == 0) return;
    m_dragged = true;
    *m_dragY -= steps * rowHeight();
    step(m_dragMinutes, steps);
}

void TimeWheel::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_dragY) return;
    m_dragY.reset();
    // A press that has turned a row was a drag and must not also pick one; movement of less than a
    // row still counts as a click.
    if (m_dragged) return;
    // A click on a row picks it.
    const int offset = int(std::floor(event->position().y() / rowHeight())) - kVisibleRows / 2;
    step(m_dragMinutes, offset);
}

void TimeWheel::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Up:
        return step(m_minutesFocused, -1);
    case Qt::Key_Down:
        return step(m_minutesFocused, 1);
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_minutesFocused = event->key() == Qt::Key_Right;
        update();
        return;
    default:
        // Other keys go to the base class, so that a surrounding dialog can still react to them.
        return KitWidget::keyPressEvent(event);
    }
}
