/*
 * Lets the user choose a number in a range by mouse or keyboard. Input becomes a value in
 * valueAt() or snapped(), and moveTo() stores it, repaints and reports it; the end of an
 * interaction is reported separately. A press fills m_held with the slider's place, size and
 * scale, and until release the slider is shown as an overlay picture at that spot while the widget
 * paints nothing. This way a change handler may rescale or rearrange the page without moving the
 * track under the pointer.
 */
#include "shared/widgets/app_slider.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/overlays/drag_feedback_overlay.h"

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

// A maximum below the minimum collapses the range, so (5, 3) becomes 5 to 5. The value is pulled
// into the new range without a callback.
void AppSlider::setRange(double min, double max) {
    m_min = min;
    m_max = std::max(min, max);
    m_value = std::clamp(m_value, m_min, m_max);
    update();
}

// Neither snaps nor calls back, so an owner can set the value from its own change handler without
// a loop.
void AppSlider::setValue(double value) {
    m_value = std::clamp(value, m_min, m_max);
    update();
}

// Zero and negative counts mean a continuous slider. The current value stays where it is until the
// next input.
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

void AppSlider::setLogicalWidth(std::optional<double> width) {
    m_logicalWidth = width;
    applyLogicalWidth();
}

void AppSlider::applyLogicalWidth() {
    // A held slider keeps the size of the press; release takes the width of the scale then.
    if (m_held || !m_logicalWidth) return;
    setFixedWidth(ipx(*m_logicalWidth));
}

// The pixel width depends on the scale, so it is worked out again here.
void AppSlider::environmentChanged() {
    applyLogicalWidth();
    KitWidget::environmentChanged();
}

QSize AppSlider::sizeHint() const {
    return QSize(ipx(160), ipx(2 * geometryFor(m_compact).haloRadius));
}

// With an inset of 18, a widget 200 wide has its track from 18 to 182. A widget narrower than both
// insets gets a track of width 0, which valueAt() must not divide by.
QRectF AppSlider::trackRect(QSizeF size, double scale) const {
    const Geometry g = geometryFor(m_compact);
    // The halo stays inside the widget at both ends.
    const double inset = g.haloRadius * scale;
    return QRectF(inset, (size.height() - g.trackHeight * scale) / 2, std::max(0.0, size.width() - 2 * inset),
                  g.trackHeight * scale);
}

// Steps count from the minimum, not from zero: 10 to 20 in 4 divisions has steps of 2.5, so 14 is
// 1.6 steps, rounds to 2 and gives 15. An empty range returns early, as its step would be 0.
double AppSlider::snapped(double value) const {
    value = std::clamp(value, m_min, m_max);
    if (!m_divisions || m_max <= m_min) return value;
    const double step = (m_max - m_min) / *m_divisions;
    return m_min + std::round((value - m_min) / step) * step;
}

// Works in global coordinates, so a widget that moves during the drag doesn't disturb the result.
// With the widget at 100 and its track from 18 to 182, a pointer at 200 gives (200 - 118) / 164 =
// 0.5.
double AppSlider::valueAt(double globalX) const {
    // While held, the track is where the press found it.
    const QRect area = m_held ? m_held->area : QRect(mapToGlobal(QPoint(0, 0)), size());
    const QRectF track = trackRect(area.size(), m_held ? m_held->scale : scale()).translated(area.topLeft());
    const double t = track.width() > 0 ? std::clamp((globalX - track.left()) / track.width(), 0.0, 1.0) : 0;
    return snapped(m_min + t * (m_max - m_min));
}

// An unchanged value does nothing, so a drag within one step reports once. The callback comes
// last, when the value and the picture are already up to date.
void AppSlider::moveTo(double value) {
    if (value == m_value) return;
    m_value = value;
    update();
    showHeldPicture();
    if (m_onChanged) m_onChanged(m_value);
}

// Draws for both the widget and the held picture. Size and scale are parameters because the
// picture keeps those of the press, whatever the widget's are now.
void AppSlider::paintSlider(QPainter &painter, QSizeF size, double scale) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometryFor(m_compact);
    const QColor color = m_color.isValid() ? m_color : colors().accentOrange;
    const QRectF track = trackRect(size, scale);
    const double t = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    const double x = track.left() + t * track.width();
    const double r = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surfaceVariant);
    painter.drawRoundedRect(track, r, r);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), track.height()), r, r);
    const QPointF centre(x, track.center().y());
    // Drawn before the thumb, which has to lie on top of the halo.
    if (m_held || hasFocus()) {
        painter.setBrush(faded(color, FadeLevel::tint));
        painter.drawEllipse(centre, g.haloRadius * scale, g.haloRadius * scale);
    }
    painter.setBrush(color);
    painter.drawEllipse(centre, g.thumbRadius * scale, g.thumbRadius * scale);
}

void AppSlider::paintEvent(QPaintEvent *) {
    // While held, the picture in the place of the press shows the slider.
    if (m_held) return;
    QPainter painter(this);
    paintSlider(painter, size(), scale());
}

void AppSlider::showHeldPicture() {
    if (!m_held) return;
    QPixmap picture = DragFeedbackOverlay::blankImage(this, m_held->area.size());
    {
        // The painter must be finished before the pixmap is handed on, hence the inner block.
        QPainter painter(&picture);
        paintSlider(painter, m_held->area.size(), m_held->scale);
    }
    if (!m_held->picture) {
        m_held->picture = DragFeedbackOverlay::show(this, picture, QPoint(0, 0));
    } else {
        m_held->picture->setImage(picture, QPoint(0, 0));
    }
    m_held->picture->moveTo(m_held->area.topLeft());
}

// Does nothing without a press, so it can be called from any path that may end a drag.
void AppSlider::release() {
    if (!m_held) return;
    const Held held = *m_held;
    // Cleared before the size changes below: while m_held is set, applyLogicalWidth() returns
    // early and keepHeldPlace() would put the old geometry back.
    m_held.reset();
    if (held.picture) held.picture->finish();
    // An ancestor may have been destroyed during the drag, so each pointer is checked.
    for (const QPointer<QWidget> &parent : held.watched)
        if (parent) parent->removeEventFilter(this);
    // These are the limits from before the press, which setFixedSize() had overwritten.
    setMinimumSize(held.minimum);
    setMaximumSize(held.maximum);
    applyLogicalWidth();
    // The layout puts the slider where the page has it now.
    updateGeometry();
    update();
}

// Puts the widget back on its global place after a layout moved it. setGeometry() sends move and
// resize events that lead here again; the comparison ends that recursion.
void AppSlider::keepHeldPlace() {
    if (!m_held || !parentWidget()) return;
    const QRect place(parentWidget()->mapFromGlobal(m_held->area.topLeft()), m_held->area.size());
    if (geometry() != place) setGeometry(place);
}

void AppSlider::moveEvent(QMoveEvent *event) {
    KitWidget::moveEvent(event);
    keepHeldPlace();
}

void AppSlider::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    keepHeldPlace();
}

bool AppSlider::eventFilter(QObject *watched, QEvent *event) {
    // When an ancestor moves, the slider's position in its parent stays the same and it gets no
    // move event, so the ancestors are watched.
    if (m_held && event->type() == QEvent::Move) keepHeldPlace();
    return KitWidget::eventFilter(watched, event);
}

void AppSlider::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // Set first, because the calls below act on it; the size limits must be saved before
    // setFixedSize() replaces them.
    m_held = Held{.area = QRect(mapToGlobal(QPoint(0, 0)), size()),
                  .scale = scale(),
                  .picture = {},
                  .minimum = minimumSize(),
                  .maximum = maximumSize(),
                  .watched = {}};
    setFixedSize(size());
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget()) {
        parent->installEventFilter(this);
        m_held->watched.append(parent);
        if (parent->isWindow()) break;
    }
    // Shown explicitly, since moveTo() draws no picture when the press leaves the value unchanged.
    showHeldPicture();
    update();
    moveTo(valueAt(event->globalPosition().x()));
}

void AppSlider::mouseMoveEvent(QMouseEvent *event) {
    if (m_held) moveTo(valueAt(event->globalPosition().x()));
}

void AppSlider::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_held) return;
    // The drag ends before the callback, so the handler finds the slider back in its layout. It is
    // called even if the value never changed.
    release();
    if (m_onChangeEnd) m_onChangeEnd(m_value);
}

// Ends the drag without the end callback; the value stays at the last reported position.
void AppSlider::hideEvent(QHideEvent *event) {
    // A slider taken off the screen mid-drag leaves no picture behind.
    release();
    KitWidget::hideEvent(event);
}

void AppSlider::keyPressEvent(QKeyEvent *event) {
    // Without divisions a key moves a hundredth of the range: over 0 to 50 an arrow moves 0.5 and
    // a page key 5.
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
    // snapped() also clamps, so a target beyond an end stops there. The end callback follows each
    // handled key, even when the value didn't move.
    moveTo(snapped(target));
    if (m_onChangeEnd) m_onChangeEnd(m_value);
}
