/*
 * Lets a card be held, carried over other cards and dropped, or dropped on a neighbour by
 * keyboard. A press seen through the filter on the child starts a timer; when it fires, startDrag
 * hides the child, grabs the mouse and filters the application, dragTo follows the pointer, and
 * endDrag undoes all that before it reports. Cards find drop targets through a shared list of live
 * cards. The card does not change the order itself: it hands two ids to onReorder.
 */
#include "shared/widgets/reorderable_grid_card.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/overlays/drag_feedback_overlay.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/painted_layer.h"
#include "shared/widgets/scroll/edge_auto_scroller.h"

#include <cmath>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace std::chrono_literals;

namespace {

constexpr auto kHold = 500ms;
constexpr double kAutoScrollVelocity = 50;
constexpr double kLeftBehindOpacity = 0.35;
constexpr double kDraggedOpacity = 0.95;

// Cards join this list in their constructor and leave it in their destructor. The entries are
// guarded pointers, so one whose card is gone reads as null.
QList<QPointer<ReorderableGridCard>> &liveCards() {
    static QList<QPointer<ReorderableGridCard>> cards;
    return cards;
}

} // namespace

ReorderableGridCard::ReorderableGridCard(QString id, QWidget *child, Options options, QWidget *parent)
    : KitWidget(parent), m_id(std::move(id)), m_child(child), m_options(std::move(options)), m_border(120ms) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // After the child's own filters, so this one sees the press first and lets it through.
    child->installEventFilter(this);
    // The border needs a layer of its own because a child widget paints over its parent: drawn in
    // the card's paintEvent it would lie beneath the child.
    m_borderLayer = new PaintedLayer(
        [this](QPainter &painter) {
            const double opacity = m_border.value();
            if (opacity <= 0) return;
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor accent = m_options.accentColor.value_or(colors().success);
            const double w = px(2);
            painter.setOpacity(opacity);
            painter.setPen(QPen(faded(accent, FadeLevel::medium), w));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(m_borderLayer->rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2),
                                    px(12), px(12));
        },
        this);
    // The layer covers the child, so without this it would take the presses meant for it.
    m_borderLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_border, &AnimationController::ticked, m_borderLayer, qOverload<>(&QWidget::update));
    connect(&m_border, &AnimationController::finished, m_borderLayer, qOverload<>(&QWidget::update));
    liveCards().append(this);
}

ReorderableGridCard::~ReorderableGridCard() {
    // Gives back the mouse and the application filter and clears the target's border while the
    // members are still there, without calling onDragEnded.
    if (m_dragging) endDrag(false, false);
    liveCards().removeAll(this);
    liveCards().removeAll(nullptr);
}

// The layer is not in the layout, so it is sized by hand and kept above the child.
void ReorderableGridCard::resizeEvent(QResizeEvent *) {
    m_borderLayer->setGeometry(rect());
    m_borderLayer->raise();
}

bool ReorderableGridCard::eventFilter(QObject *watched, QEvent *event) {
    // While dragging this card filters the whole application for Escape.
    if (m_dragging && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Eaten, so that the same Escape does not also act on whatever has the keyboard, such as a
        // dialog it would close.
        endDrag(false);
        return true;
    }
    if (watched != m_child || m_dragging) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) pressed(mouse->globalPosition());
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pointer = mouse->globalPosition();
        // Moving this far before the hold is up means something other than a pick-up. The distance
        // is the sum of both axes: 6 across and 4 down make 10. A smaller move just updates where
        // the drag will start.
        if (m_pressAt && (m_pointer - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_hold.cancel();
            m_pressAt.reset();
        }
        break;
    }
    case QEvent::KeyPress: {
        // The keyboard's way to drop a card onto its neighbour: Alt+Shift and an arrow.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() != (Qt::AltModifier | Qt::ShiftModifier)) break;
        ReorderableGridCard *target = neighbourToward(key->key());
        if (!target) break;
        // This way there is no drag, so neither onDragStarted nor onDragEnded is called.
        if (m_options.onReorder) m_options.onReorder(m_id, target->id());
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::Hide:
        m_hold.cancel();
        m_pressAt.reset();
        break;
    default:
        break;
    }
    return false;
}

ReorderableGridCard *ReorderableGridCard::neighbourToward(int key) const {
    QPointF direction;
    switch (key) {
    case Qt::Key_Left:
        direction = {-1, 0};
        break;
    case Qt::Key_Right:
        direction = {1, 0};
        break;
    case Qt::Key_Up:
        direction = {0, -1};
        break;
    case Qt::Key_Down:
        direction = {0, 1};
        break;
    default:
        return nullptr;
    }
    // The nearest visible card of the window whose centre lies that way, sideways distance
    // weighing more, so Down in a grid picks the card below rather than one diagonally nearer.
    const QPointF from = mapToGlobal(QRectF(rect()).center());
    ReorderableGridCard *best = nullptr;
    double bestScore = 0;
    for (ReorderableGridCard *card : window()->findChildren<ReorderableGridCard *>()) {
        if (card == this || !card->isVisible()) continue;
        const QPointF offset = card->mapToGlobal(QRectF(card->rect()).center()) - from;
        const double along = QPointF::dotProduct(offset, direction);
        // Leaves out cards level with this one or behind it, seen along the arrow's direction.
        if (along < 1) continue;
        const double across = std::abs(offset.x() * direction.y() - offset.y() * direction.x());
        // For Down, a card 200 straight below scores 200, while one 150 below and 100 aside scores
        // 150 + 2 * 100 = 350 and loses.
        const double score = along + 2 * across;
        if (!best || score < bestScore) {
            best = card;
            bestScore = score;
        }
    }
    return best;
}

void ReorderableGridCard::pressed(QPointF globalPosition) {
    // A drag that could neither reorder nor end in anything is not offered.
    if (!m_options.onReorder && !m_options.onDragEnded) return;
    m_pressAt = globalPosition;
    m_pointer = globalPosition;
    // Kept in m_hold so that a move, a release, the wheel or hiding the child can cancel it before
    // the drag starts.
    m_hold = AnimationClock::instance().singleShot(kHold, this, [this] { startDrag(); });
}

void ReorderableGridCard::startDrag() {
    // This and the overlay check come before anything is hidden or grabbed, so a drag that cannot
    // start leaves the child showing.
    if (!m_pressAt || !isVisible()) return;
    OverlayHost *host = OverlayHost::of(this);
    if (!host) return;
    m_pressAt.reset();
    // One picture serves twice: it follows the pointer, and paintEvent draws it faded in the
    // card's place.
    m_snapshot = m_child->grab();
    m_grabOffset = mapFromGlobal(m_pointer);
    // Set before the child is hidden, so that the filter ignores the Hide event this causes.
    m_dragging = true;
    // The press is the drag's now: the card's own reaction to it ends.
    m_child->hide();
    m_image = DragFeedbackOverlay::show(this, m_snapshot, m_grabOffset.toPoint());
    m_image->setOpacity(kDraggedOpacity);
    // The widget that took the press is now hidden, so the card takes the mouse itself: further
    // moves and the release must reach its own handlers.
    if (QWidget *grabber = QWidget::mouseGrabber(); grabber && grabber != this) grabber->releaseMouse();
    grabMouse();
    qApp->installEventFilter(this);
    update();
    // Finds the target and starts any scrolling at once, without waiting for the pointer to move.
    dragTo(m_pointer);
    if (m_options.onDragStarted) m_options.onDragStarted();
}

// Skips cards by id, not by pointer, so another card with the dragged card's id is no target
// either. Where cards overlap, the one created first is found.
ReorderableGridCard *ReorderableGridCard::cardAt(QPointF globalPosition) const {
    for (const auto &card : liveCards()) {
        if (!card || card->m_id == m_id || !card->isVisible() || card->window() != window()) continue;
        if (card->rect().contains(card->mapFromGlobal(globalPosition).toPoint())) return card;
    }
    return nullptr;
}

void ReorderableGridCard::dragTo(QPointF globalPosition) {
    m_pointer = globalPosition;
    if (m_image) m_image->moveTo(globalPosition.toPoint());

    ReorderableGridCard *target = cardAt(globalPosition);
    if (target != m_target) {
        if (m_target) m_target->setTargeted(false);
        m_target = target;
        if (m_target) m_target->setTargeted(true);
    }

    QAbstractScrollArea *area = nullptr;
    // The nearest scroll area is looked up on each move, and the scroller is replaced if it
    // differs.
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(w);
    if (!area) {
        m_scroller.reset();
        return;
    }
    if (!m_scroller || m_scroller->area() != area) {
        if (m_scroller) m_scroller->stop();
        m_scroller = std::make_unique<EdgeAutoScroller>(area, kAutoScrollVelocity);
    }
    const QSizeF size = this->size();
    // The rectangle is centred on the pointer wherever the card was gripped: for a 200 by 100 card
    // at (500, 400) it runs from (400, 350) to (600, 450).
    m_scroller->startAutoScrollIfNecessary(
        QRectF(globalPosition - QPointF(size.width() / 2, size.height() / 2), size));
}

void ReorderableGridCard::endDrag(bool drop, bool report) {
    if (!m_dragging) return;
    // Cleared first, so an event set off by the steps below cannot end the drag a second time.
    m_dragging = false;
    qApp->removeEventFilter(this);
    releaseMouse();
    if (m_scroller) m_scroller->stop();
    m_scroller.reset();
    if (m_image) m_image->finish();
    m_snapshot = {};
    m_child->show();
    update();
    QPointer<ReorderableGridCard> target = m_target;
    m_target = nullptr;
    if (target) target->setTargeted(false);
    // A target destroyed during the drag reads as null here, so the drop counts as released. A
    // drop on a live card counts as dropped even without onReorder.
    const DragEnd end = !drop ? DragEnd::cancelled : target ? DragEnd::dropped : DragEnd::released;
    // The reorder may rebuild the grid and take this card with it.
    QPointer<ReorderableGridCard> self(this);
    if (end == DragEnd::dropped && m_options.onReorder) m_options.onReorder(m_id, target->m_id);
    // If the reorder destroyed this card, its options went with it, so `self` is tested before
    // they are read and no end is reported.
    if (self && report && m_options.onDragEnded) m_options.onDragEnded(end);
}

void ReorderableGridCard::setTargeted(bool targeted) {
    if (m_targeted == targeted) return;
    m_targeted = targeted;
    targeted ? m_border.forward(false) : m_border.reverse();
    m_borderLayer->raise();
    m_borderLayer->update();
}

void ReorderableGridCard::mouseMoveEvent(QMouseEvent *event) {
    if (m_dragging) dragTo(event->globalPosition());
}

void ReorderableGridCard::mouseReleaseEvent(QMouseEvent *event) {
    // Releasing another button leaves the drag going.
    if (m_dragging && event->button() == Qt::LeftButton) endDrag(true);
}

void ReorderableGridCard::paintEvent(QPaintEvent *) {
    if (!m_dragging || m_snapshot.isNull()) return;
    QPainter painter(this);
    painter.setOpacity(kLeftBehindOpacity);
    // Drawn at the origin because the layout has no margins: this is where the hidden child was.
    painter.drawPixmap(0, 0, m_snapshot);
}
