/*
 * Turns a press on a widget into an immediate highlight and a delayed action. Mouse and key events
 * caught by the event filter end in `press`, `release` or `cancel`, the same three calls an owner
 * that paints its own items makes directly. These meet in `setPressed`, which shows or hides the
 * layer and reports the change. The pending end of the highlight and the pending taps are held
 * apart, so a new press stops the former and leaves the latter running.
 */
#include "shared/widgets/instant_pressed_feedback.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The highlight over the surface's children; it never takes input.
class HighlightLayer final : public QWidget {
public:
    HighlightLayer(InstantPressedFeedback *feedback, QWidget *surface)
        : QWidget(surface), m_feedback(feedback) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        m_feedback->paint(painter, rect(), this);
    }

private:
    InstantPressedFeedback *m_feedback;
};

} // namespace

InstantPressedFeedback::InstantPressedFeedback(QWidget *surface, Options options)
    : QObject(surface), m_options(std::move(options)), m_surface(surface) {
    m_layer = new HighlightLayer(this, surface);
    surface->installEventFilter(this);
    // Reached by Tab for Enter and Space; a click does not leave a focus ring behind.
    if (m_options.onTap && surface->focusPolicy() == Qt::NoFocus) surface->setFocusPolicy(Qt::TabFocus);
}

InstantPressedFeedback::InstantPressedFeedback(Options options, QObject *owner)
    : QObject(owner), m_options(std::move(options)) {}

InstantPressedFeedback::~InstantPressedFeedback() = default;

QColor InstantPressedFeedback::defaultHighlightColor(const QWidget *context) {
    return UiScope::themeFor(context).colors.pressedHighlight;
}

void InstantPressedFeedback::setBorderRadius(double radius) {
    m_options.borderRadius = radius;
    if (m_layer && m_pressed) m_layer->update();
}

void InstantPressedFeedback::setHighlightColor(std::optional<QColor> color) {
    m_options.highlightColor = std::move(color);
    if (m_layer && m_pressed) m_layer->update();
}

void InstantPressedFeedback::setPressed(bool pressed) {
    if (m_pressed == pressed) return;
    m_pressed = pressed;
    if (m_layer) {
        if (pressed && m_surface) {
            // Children added to the surface after the layer would lie above it, so it is fitted
            // and raised again at each press.
            m_layer->setGeometry(m_surface->rect());
            m_layer->raise();
        }
        m_layer->setVisible(pressed);
    }
    emit pressedChanged(pressed);
}

// A quick second press must first stop the timer left by the previous release, or that timer would
// clear this highlight early. While the highlight is still on, `setPressed` changes nothing, but
// the minimum time counts again from here.
void InstantPressedFeedback::press(QPointF globalPosition) {
    m_release.cancel();
    m_pressedAt = AnimationClock::instance().now();
    setPressed(true);
    if (m_options.onTapDown) m_options.onTapDown(globalPosition);
}

// Times the highlight and the action separately. With the default 110 ms minimum, a release after
// 30 ms keeps the highlight for 80 ms more, and one after 150 ms clears it at once; the action
// follows `tapDelay` after the release in both cases.
void InstantPressedFeedback::release() {
    m_release.cancel();
    if (m_pressed) {
        const auto held = std::chrono::milliseconds(m_pressedAt.msecsTo(AnimationClock::instance().now()));
        const auto remaining = m_options.minHighlight - held;
        if (remaining > 0ms)
            m_release = AnimationClock::instance().singleShot(remaining, this, [this] { setPressed(false); });
        else
            setPressed(false);
    }
    if (!m_options.onTap) return;
    // Each tap waits under its own number, so two releases within one `tapDelay` run the action
    // twice.
    const int id = m_nextTap++;
    m_taps[id] = AnimationClock::instance().singleShot(m_options.tapDelay, this, [this, id] {
        m_taps.erase(id);
        // Checked again because `setOnTap` may have emptied the action during the delay.
        if (m_options.onTap) m_options.onTap();
    });
}

// Ends only the current press; a tap already scheduled by an earlier release still runs.
void InstantPressedFeedback::cancel() {
    m_release.cancel();
    m_tracking = false;
    setPressed(false);
}

void InstantPressedFeedback::paint(QPainter &painter, const QRectF &rect, const QWidget *context) const {
    if (!m_pressed) return;
    const QColor color = m_options.highlightColor.value_or(defaultHighlightColor(context));
    // The radius is given unscaled: 8 at a scale of 1.5 draws as 12.
    const double radius = m_options.borderRadius * UiScope::scaleFor(context);
    painter.save();
    if (radius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        painter.fillPath(path, color);
    } else {
        painter.fillRect(rect, color);
    }
    painter.restore();
}

// Returning true keeps an event from the surface's own handlers; moves, wheel turns and resizes
// are only observed and pass on.
bool InstantPressedFeedback::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_surface) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends this in place of the second press of a double click, so without it every other fast
    // click would be lost.
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        m_tracking = true;
        m_pressPosition = mouse->position();
        press(mouse->globalPosition());
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The distance is the sum of both axes: with a drag distance of 10, moving 6 across and 4
        // down cancels. Tracking ends there, so the later release makes no tap.
        if (m_tracking &&
            (mouse->position() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance())
            cancel();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_tracking) return false;
        m_tracking = false;
        if (m_surface->rect().contains(mouse->position().toPoint()))
            release();
        else
            cancel();
        return true;
    }
    case QEvent::Wheel:
    case QEvent::Hide:
    case QEvent::UngrabMouse:
        // `m_pressed` counts too, since a highlight lingering after a release is no longer
        // tracked.
        if (m_tracking || m_pressed) cancel();
        return false;
    case QEvent::Resize:
        if (m_layer) m_layer->setGeometry(m_surface->rect());
        return false;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool activates =
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // Auto-repeat is left out so that a held key acts once.
        if (!activates || !m_options.onTap || key->isAutoRepeat()) return false;
        press(m_surface->mapToGlobal(m_surface->rect().center()).toPointF());
        release();
        return true;
    }
    default:
        return false;
    }
}
