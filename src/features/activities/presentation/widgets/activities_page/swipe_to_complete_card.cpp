/*
 * Turns pointer and wheel movement into the sideways offset of a card, and decides at the end of a
 * gesture whether it counts as a completion. Both inputs pass the recogniser first, then share
 * `startDrag`, `moveBy` and `endDrag`; the spring takes the offset back to zero. Each change is
 * announced with `changed`, which the handler set up in `obtainSwipe` also uses to release a swipe
 * that has come to rest.
 */
#include "features/activities/presentation/widgets/activities_page/swipe_to_complete_card.h"

#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/easing.h"
#include "shared/widgets/icon_fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr auto kSpringBack = std::chrono::milliseconds(220);
// X11 sends no phases, so a wheel swipe ends when its events stop.
constexpr auto kWheelSilence = std::chrono::milliseconds(150);
// Sideways travel must exceed 2.5 times the vertical: with 10 pixels down, 25 across is refused
// and 26 passes.
constexpr double kHorizontalBias = 2.5;
constexpr AppIcon kCheckCircleSymbol = AppIcon::symbol(0xF0BE);

} // namespace

void BiasedHorizontalDragRecognizer::addAllowedPointer() {
    m_accumulated = {};
}

void BiasedHorizontalDragRecognizer::handleEvent(QPointF delta) {
    m_accumulated += delta;
}

bool BiasedHorizontalDragRecognizer::hasSufficientGlobalDistanceToAccept(double dragDistance) const {
    const double dx = std::abs(m_accumulated.x());
    return dx > dragDistance && dx > kHorizontalBias * std::abs(m_accumulated.y());
}

SwipeToCompleteCard::SwipeToCompleteCard(QColor accent, std::function<void()> onCompleted, QObject *parent)
    : QObject(parent), m_accent(std::move(accent)), m_onCompleted(std::move(onCompleted)),
      m_spring(kSpringBack) {
    connect(&m_spring, &AnimationController::ticked, this, [this] {
        m_offset = m_springFrom * (1 - Easing::kEaseOutCubic(m_spring.value()));
        emit changed();
    });
    connect(&m_spring, &AnimationController::finished, this, [this] {
        // An exact zero makes `isIdle` true, so the signal that follows can release the swipe.
        m_offset = 0;
        emit changed();
    });
}

double SwipeToCompleteCard::offset() const {
    if (!m_spring.isRunning()) return m_offset;
    return m_springFrom * (1 - Easing::kEaseOutCubic(m_spring.value()));
}

double SwipeToCompleteCard::thresholdFor(double availableWidth) {
    // A width of 300 gives 99; 200 would give 66 and is raised to 80; 700 would give 231 and is
    // cut to 200.
    return std::clamp(0.33 * availableWidth, kMinThreshold, kMaxThreshold);
}

void SwipeToCompleteCard::pointerDown() {
    m_recognizer.addAllowedPointer();
    // A running spring is left alone here; only `startDrag` stops it, so a plain click does not
    // freeze the card.
    m_tracking = true;
    m_dragging = false;
}

bool SwipeToCompleteCard::pointerMove(QPointF delta, double dragDistance) {
    if (!m_tracking) return false;
    if (m_dragging) {
        moveBy(delta.x());
        return true;
    }
    m_recognizer.handleEvent(delta);
    if (!m_recognizer.hasSufficientGlobalDistanceToAccept(dragDistance)) return false;
    startDrag();
    // The distance the recogniser waited for belongs to the swipe, so a swipe of T pixels is T.
    moveBy(m_recognizer.accumulated().x());
    return true;
}

void SwipeToCompleteCard::pointerUp() {
    m_tracking = false;
    if (m_dragging) endDrag();
}

void SwipeToCompleteCard::cancel() {
    m_tracking = false;
    m_wheeling = false;
    // Drops the pending silence timer, which would otherwise call `endDrag` after the cancel and
    // might complete the activity.
    m_wheelSilence = {};
    if (!m_dragging) return;
    m_dragging = false;
    // Skips `endDrag`, so a cancelled swipe never completes, however far it went.
    springBack();
}

bool SwipeToCompleteCard::wheel(QPointF pixelDelta, QPoint angleDelta, bool ended) {
    // Angle deltas count 120 to a notch, so 120 moves the card 40 pixels and 60 moves it 20.
    const QPointF delta = !pixelDelta.isNull() ? pixelDelta : QPointF(angleDelta) / 120.0 * kWheelNotch;
    if (!m_wheeling) {
        if (ended || m_tracking) return false;
        // The recogniser restarts with every untaken step, so a single event must be sideways
        // enough by itself; earlier vertical scrolling does not count against it.
        m_recognizer.addAllowedPointer();
        m_recognizer.handleEvent(delta);
        if (!m_recognizer.hasSufficientGlobalDistanceToAccept(0)) return false;
        m_wheeling = true;
        startDrag();
        moveBy(delta.x());
    } else {
        moveBy(delta.x());
    }
    if (ended) {
        m_wheeling = false;
        m_wheelSilence = {};
        endDrag();
        return true;
    }
    // Each step replaces the timer, so the silence is measured from the latest event.
    m_wheelSilence = AnimationClock::instance().singleShot(kWheelSilence, this, [this] {
        m_wheeling = false;
        endDrag();
    });
    return true;
}

void SwipeToCompleteCard::startDrag() {
    // Grabbing a card that springs back continues from where it is.
    m_offset = offset();
    // Stopped only after sampling: once the spring is still, `offset()` falls back to the value of
    // the last tick.
    m_spring.stop();
    m_dragging = true;
}

void SwipeToCompleteCard::moveBy(double dx) {
    if (dx == 0) return;
    m_offset += dx;
    emit changed();
}

void SwipeToCompleteCard::endDrag() {
    m_dragging = false;
    // Decided before the spring starts to change the offset. With a threshold of 99, both 99 and
    // -99 complete, 98 does not.
    const bool completes = std::abs(m_offset) >= m_threshold;
    springBack();
    if (completes && m_onCompleted) m_onCompleted();
}

void SwipeToCompleteCard::springBack() {
    if (m_offset == 0) return;
    m_springFrom = m_offset;
    m_spring.forward(true);
}

void SwipeToCompleteCard::paintBackground(QPainter &painter, const QRectF &card, double scale) const {
    if (offset() == 0) return;
    const double shown = offset();
    // Halfway to the threshold, progress is 0.5: the tint has alpha 0.11, the symbol 0.5, and the
    // glyph is drawn at 0.8 of its size. Past the threshold nothing grows further.
    const double progress = std::clamp(std::abs(shown) / m_threshold, 0.0, 1.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(card, 24 * scale, 24 * scale);
    QColor tint = m_accent;
    tint.setAlphaF(float(0.22 * progress));
    painter.fillPath(shape, tint);
    const double size = 24 * scale;
    const double padding = 24 * scale;
    // A card moved right uncovers its left edge, so the symbol sits there, and the other way
    // round.
    const double x = shown > 0 ? card.left() + padding : card.right() - padding - size;
    const QRectF iconRect(x, card.center().y() - size / 2, size, size);
    QColor symbol = m_accent;
    symbol.setAlphaF(float(progress));
    const double glyph = size * (0.6 + 0.4 * progress);
    IconFonts::paint(painter, iconRect, kCheckCircleSymbol, symbol, glyph, 1.0);
    painter.restore();
}

SwipeToCompleteCard &obtainSwipe(SwipeCards &cards, const QString &key, QObject *owner, QColor accent,
                                 std::function<void()> onCompleted, std::function<void()> onChanged) {
    // An existing swipe keeps its accent and callback; the ones passed now are ignored.
    if (SwipeToCompleteCard *existing = cards.value(key)) return *existing;
    auto *swipe = new SwipeToCompleteCard(accent, std::move(onCompleted), owner);
    // The handler holds `cards` by reference, so the map must live as long as the connection to
    // `owner`.
    QObject::connect(swipe, &SwipeToCompleteCard::changed, owner,
                     [&cards, key, onChanged = std::move(onChanged)] {
                         onChanged();
                         // Looked up again because `onChanged` may have altered the map. Deletion
                         // is deferred since the swipe is still emitting this signal.
                         if (SwipeToCompleteCard *done = cards.value(key); done && done->isIdle()) {
                             cards.remove(key);
                             done->deleteLater();
                         }
                     });
    cards.insert(key, swipe);
    return *swipe;
}

void dropRestingSwipes(SwipeCards &cards, const std::function<bool(const QString &key)> &isListed) {
    for (auto it = cards.begin(); it != cards.end();) {
        // A swipe still moving stays even if its row is gone, and is released when it settles.
        if (!isListed(it.key()) && it.value()->isIdle()) {
            it.value()->deleteLater();
            it = cards.erase(it);
        } else {
            ++it;
        }
    }
}
