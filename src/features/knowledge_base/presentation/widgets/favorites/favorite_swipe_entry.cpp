/*
 * Turns mouse drags, horizontal scrolls and keys on one card into opening or removing it. Drags
 * and scrolls both move the card through setOffset and end in settle, which either puts it back or
 * calls remove; Delete and Backspace go to remove directly. m_removed is set once and blocks
 * further swipes and removals while the collapse animation shrinks the size hint, after which the
 * entry hides itself but is not deleted here.
 */
#include "features/knowledge_base/presentation/widgets/favorites/favorite_swipe_entry.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card.h"
#include "features/knowledge_base/presentation/widgets/knowledge_icons.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/painted_layer.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr std::chrono::milliseconds kCollapse{220};
// A trackpad swipe has ended once no scroll came for this long.
constexpr std::chrono::milliseconds kWheelPause{180};
constexpr double kRadius = 20;
} // namespace

// m_card is built from the member m_item because the parameter has already been moved from.
FavoriteSwipeEntry::FavoriteSwipeEntry(KnowledgeItem item, std::function<void()> onOpen,
                                       std::function<void()> onRemove, QWidget *parent)
    : KitWidget(parent), m_item(std::move(item)), m_onOpen(std::move(onOpen)),
      m_onRemove(std::move(onRemove)), m_card(new KnowledgeCardMobile(m_item, {}, this)),
      m_collapse(kCollapse) {
    setObjectName(QStringLiteral("favorite_") + m_item.id());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The entry takes the pointer itself: a drag swipes, a click opens.
    m_card->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring = new PaintedLayer(
        [this](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF box = QRectF(m_ring->rect()).adjusted(px(1), px(1), -px(1), -px(1));
            if (m_pressed && !m_swiping) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colors().pressedHighlight);
                painter.drawRoundedRect(box, px(kRadius), px(kRadius));
            }
            if (hasFocus() && m_keyboardFocus) {
                painter.setPen(QPen(theme().accent, px(2)));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(box, px(kRadius), px(kRadius));
            }
        },
        this);
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each tick makes the layout ask for sizeHint again, which lowers the height step by step.
    connect(&m_collapse, &AnimationController::ticked, this, [this] { updateGeometry(); });
    connect(&m_collapse, &AnimationController::finished, this, [this] {
        updateGeometry();
        hide();
    });
}

double FavoriteSwipeEntry::extent() const {
    return 1 - m_collapse.value();
}

QSize FavoriteSwipeEntry::sizeHint() const {
    return QSize(ipx(300), qRound(px(kHeight) * extent()));
}

void FavoriteSwipeEntry::setOffset(double offset) {
    // Kept between -width and 0: at width 300, -350 becomes -300 and 40 becomes 0.
    m_offset = std::min(0.0, std::max(offset, -double(width())));
    m_card->move(qRound(m_offset), 0);
    m_ring->move(qRound(m_offset), 0);
    update();
}

void FavoriteSwipeEntry::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // The card keeps its full height while the entry collapses, so it is cut off rather than
    // squeezed.
    m_card->setGeometry(qRound(m_offset), 0, width(), ipx(kHeight));
    m_ring->setGeometry(m_card->geometry());
    m_ring->raise();
}

void FavoriteSwipeEntry::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_offset < 0) {
        const QRectF ground(0, 0, width(), px(kHeight));
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(KnowledgeIcons::kFavoritesAmber, FadeLevel::wash));
        painter.drawRoundedRect(ground, px(kRadius), px(kRadius));
        const QRectF star(ground.right() - px(56), ground.top(), px(56), ground.height());
        IconFonts::paint(painter, star, KnowledgeIcons::kStar, KnowledgeIcons::kFavoritesAmber, px(24));
    }
}

void FavoriteSwipeEntry::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || m_removed) return;
    setFocus(Qt::MouseFocusReason);
    m_pressAt = event->position();
    m_swiping = false;
    m_pressed = true;
    m_ring->update();
}

void FavoriteSwipeEntry::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressAt || m_removed) return;
    const QPointF delta = event->position() - *m_pressAt;
    if (!m_swiping) {
        // With a drag distance of 10, a move of (-12, 5) starts a swipe, while (-12, 20) does not.
        // Once started, a swipe stays one until release, so later vertical movement no longer
        // matters.
        if (std::abs(delta.x()) < QApplication::startDragDistance() ||
            std::abs(delta.x()) < std::abs(delta.y()))
            return;
        m_swiping = true;
        m_ring->update();
    }
    // Only towards the start: a drag to the right leaves the entry where it is.
    setOffset(delta.x());
}

void FavoriteSwipeEntry::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_pressAt) return;
    // Read before the reset below. A drag to the right counts as a swipe too, so letting go of it
    // settles instead of opening the page.
    const bool swiped = m_swiping;
    m_pressAt.reset();
    m_swiping = false;
    m_pressed = false;
    m_ring->update();
    if (swiped) {
        settle();
        return;
    }
    if (rect().contains(event->position().toPoint()) && m_onOpen) m_onOpen();
}

void FavoriteSwipeEntry::wheelEvent(QWheelEvent *event) {
    const QPoint pixels = event->pixelDelta();
    // Pixel deltas are preferred; where an event has none, its angle delta is used as the
    // distance.
    const int dx = pixels.isNull() ? event->angleDelta().x() : pixels.x();
    if (dx == 0 || m_removed ||
        std::abs(dx) < std::abs(pixels.isNull() ? event->angleDelta().y() : pixels.y())) {
        // A mainly vertical scroll is passed on, so a surrounding list can still scroll.
        event->ignore();
        return;
    }
    event->accept();
    setOffset(m_offset + dx);
    // Each scroll step starts a new pause and puts its handle in place of the last.
    m_wheelEnd = AnimationClock::instance().singleShot(kWheelPause, this, [this] { settle(); });
}

void FavoriteSwipeEntry::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_onOpen && !m_removed) m_onOpen();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        remove();
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}

void FavoriteSwipeEntry::settle() {
    if (m_removed) return;
    // At width 300 the limit is 120: an offset of -130 removes the entry, while -110 puts it back
    // at once, without animation.
    if (-m_offset >= width() * kDismissFraction)
        remove();
    else
        setOffset(0);
}

void FavoriteSwipeEntry::remove() {
    if (m_removed) return;
    // Set before the other steps so that a second key press or a late settle returns early and
    // onRemove runs at most once.
    m_removed = true;
    m_wheelEnd = {};
    setOffset(-width());
    setFocusPolicy(Qt::NoFocus);
    m_collapse.forward();
    // Called last, when the entry already reports itself removed and the collapse has begun.
    if (m_onRemove) m_onRemove();
}

void FavoriteSwipeEntry::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    // The ring marks where the keyboard is; a click needs no ring.
    m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    m_ring->update();
}

void FavoriteSwipeEntry::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    // m_keyboardFocus may stay set; the ring also needs hasFocus, which is now false.
    m_ring->update();
}
