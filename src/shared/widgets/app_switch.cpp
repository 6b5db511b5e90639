/*
 * Draws a two-state switch and turns clicks and keys into value changes. Both inputs end in
 * toggle(), which stores the new value through setValue() and then calls the change callback;
 * setValue() from outside moves the switch without calling it. The animation position runs from 0
 * (off) to 1 (on), and the paint event derives the thumb's place and the colours from it. Whether
 * a callback is set decides the opacity, cursor, focus and input handling together.
 */
#include "shared/widgets/app_switch.h"

#include "app/theme/fade_level.h"
#include "shared/utils/easing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace std::chrono_literals;

namespace {
constexpr double kTrackWidth = 44;
constexpr double kTrackHeight = 26;
constexpr double kThumbInset = 3;
constexpr double kDisabledOpacity = 0.38;
} // namespace

AppSwitch::AppSwitch(QWidget *parent) : KitWidget(parent), m_position(150ms) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_position, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_position, &AnimationController::finished, this, qOverload<>(&QWidget::update));
}

void AppSwitch::setValue(bool value) {
    if (m_value == value) return;
    m_value = value;
    // A hidden switch jumps straight to its end position, so it does not play an old change when
    // it is next shown.
    if (isVisible()) {
        value ? m_position.forward(false) : m_position.reverse();
    } else {
        m_position.setValue(value ? 1 : 0);
    }
    update();
}

void AppSwitch::setActiveColor(const QColor &color) {
    m_activeColor = color;
    update();
}

void AppSwitch::setOnChanged(std::function<void(bool)> onChanged) {
    m_onChanged = std::move(onChanged);
    setFocusPolicy(m_onChanged ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_onChanged ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void AppSwitch::setSizeFactor(double factor) {
    if (factor == m_sizeFactor) return;
    m_sizeFactor = factor;
    updateGeometry();
    update();
}

QSize AppSwitch::sizeHint() const {
    return QSize(ipx(kTrackWidth * m_sizeFactor), ipx(kTrackHeight * m_sizeFactor));
}

// The value is stored before the callback runs, so value() read inside it is already the new one,
// and setting that same value again there returns early.
void AppSwitch::toggle() {
    if (!m_onChanged) return;
    setValue(!m_value);
    m_onChanged(m_value);
}

void AppSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_onChanged) painter.setOpacity(kDisabledOpacity);
    const QColor active = m_activeColor.isValid() ? m_activeColor : colors().accentOrange;
    const double t = Easing::kEaseInOut(std::clamp(m_position.value(), 0.0, 1.0));
    const double trackWidth = px(kTrackWidth * m_sizeFactor);
    const double trackHeight = px(kTrackHeight * m_sizeFactor);
    const QRectF track((width() - trackWidth) / 2, (height() - trackHeight) / 2, trackWidth, trackHeight);
    const double r = track.height() / 2;
    const double inset = px(kThumbInset * m_sizeFactor);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blendColors(colors().hoverFill, faded(active, FadeLevel::soft), t));
    painter.drawRoundedRect(track, r, r);
    const double thumb = track.height() - 2 * inset;
    // At factor 1 and scale 1 the thumb is 26 - 2 * 3 = 20 wide and travels 44 - 20 - 6 = 18, so
    // its left edge goes from 3 to 21 within the track.
    const double x = track.left() + inset + t * (track.width() - thumb - 2 * inset);
    painter.setBrush(blendColors(colors().surface, active, t));
    painter.setPen(t < 0.5 ? QPen(colors().border, px(1)) : Qt::NoPen);
    painter.drawEllipse(QRectF(x, track.top() + inset, thumb, thumb));
    if (hasFocus()) {
        painter.setPen(QPen(faded(active, FadeLevel::half), px(1.5)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-px(1), -px(1), px(1), px(1)), r + px(1), r + px(1));
    }
}

void AppSwitch::mousePressEvent(QMouseEvent *event) {
    // Accepting the press makes Qt deliver the matching release here; an ignored press goes on to
    // the parent.
    event->setAccepted(m_onChanged && event->button() == Qt::LeftButton);
}

void AppSwitch::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_onChanged || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Letting go outside the switch cancels the click.
    if (rect().contains(event->position().toPoint())) toggle();
}

void AppSwitch::keyPressEvent(QKeyEvent *event) {
    if (m_onChanged &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        toggle();
        return;
    }
    KitWidget::keyPressEvent(event);
}
