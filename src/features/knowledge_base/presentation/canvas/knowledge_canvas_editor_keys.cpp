// The canvas plane's keyboard path: every node action the pointer has, from the keys.
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"
#include "features/knowledge_base/presentation/canvas/knowledge_canvas_editor.h"
#include "shared/widgets/shortcut_key.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Scene units an arrow moves or resizes a node; with Shift, one.
constexpr double kKeyStep = 10;
constexpr double kKeyFineStep = 1;
constexpr double kKeyMinNodeSize = 48;
// Logical pixels kept between a node brought into view and the viewport's edge.
constexpr double kViewMargin = 24;
constexpr double kFocusRingGap = 4;
constexpr double kFocusRingWidth = 2;

// How far the viewport must move along one axis to show [low, high] inside [0, extent] with a
// margin; a span that does not fit shows its start.
double revealShift(double low, double high, double extent) {
    if (high - low + 2 * kViewMargin > extent || low < kViewMargin) return kViewMargin - low;
    if (high > extent - kViewMargin) return extent - kViewMargin - high;
    return 0;
}

} // namespace

bool KnowledgeCanvasEditor::showsKeyboardFocus() const {
    return m_keyboardFocus && hasFocus() && m_selected && m_index.entry(*m_selected) &&
           m_editingId != m_selected;
}

void KnowledgeCanvasEditor::setKeyboardFocus(bool shown) {
    if (m_keyboardFocus == shown) return;
    m_keyboardFocus = shown;
    update();
}

void KnowledgeCanvasEditor::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!tabbed || !m_controller) return;
    setKeyboardFocus(true);
    // Tabbing in lands on a node: the first in reading order, or the last when tabbing back.
    if (m_selected && m_index.entry(*m_selected)) {
        bringIntoView(*m_selected);
    } else {
        m_selected.reset();
        selectAdjacent(event->reason() == Qt::TabFocusReason);
    }
    update();
}

void KnowledgeCanvasEditor::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    update();
}

QStringList KnowledgeCanvasEditor::readingOrder() const {
    // Top to bottom, then left to right; nodes that start on the same line keep drawing order.
    QList<const CanvasSceneIndex::Entry *> shown;
    for (const auto &entry : m_index.entries())
        if (!entry.rect.isEmpty()) shown.append(&entry);
    std::ranges::stable_sort(shown, [](const auto *a, const auto *b) {
        if (a->rect.top() != b->rect.top()) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList ids;
    ids.reserve(shown.size());
    for (const auto *entry : shown)
        ids.append(entry->node->id());
    return ids;
}

bool KnowledgeCanvasEditor::selectAdjacent(bool forward) {
    const QStringList order = readingOrder();
    if (order.isEmpty()) return false;
    const qsizetype at = m_selected ? order.indexOf(*m_selected) : -1;
    const qsizetype next = at < 0 ? (forward ? 0 : order.size() - 1) : at + (forward ? 1 : -1);
    if (next < 0 || next >= order.size()) return false;
    if (m_editingId) endEditing();
    select(order[next]);
    setKeyboardFocus(true);
    bringIntoView(order[next]);
    return true;
}

void KnowledgeCanvasEditor::bringIntoView(const QString &id) {
    const auto *entry = m_index.entry(id);
    if (!entry || entry->rect.isEmpty()) return;
    const QSizeF viewport = viewportSize();
    const QRectF shown(m_camera.toViewport(entry->rect.topLeft()), entry->rect.size() * m_camera.scale());
    const QPointF shift(revealShift(shown.left(), shown.right(), viewport.width()),
                        revealShift(shown.top(), shown.bottom(), viewport.height()));
    if (shift.isNull()) return;
    const CanvasCamera moved = m_camera.pannedBy(shift, viewport);
    if (moved == m_camera) return;
    setCamera(moved);
    persistCamera();
}

void KnowledgeCanvasEditor::nudgeSelected(QPointF step, bool resize) {
    if (!m_selected) return;
    const QString id = *m_selected;
    const auto *entry = m_index.entry(id);
    if (!entry) return;
    const QRectF rect = entry->node->rect();
    const QSizeF size =
        CanvasCamera::sizeOnPlane(rect.topLeft(), rect.size() + QSizeF(step.x(), step.y()), kKeyMinNodeSize);
    const QPointF to = CanvasCamera::keptOnPlane(rect.topLeft() + step, rect.size());
    if (resize ? size == rect.size() : to == rect.topLeft()) return;
    // As a drag: the node comes to the front and the press is one undo step and one report.
    const bool onTop = m_index.entries().last().node->id() == id;
    m_controller->beginInteraction();
    if (!onTop) m_controller->bringToFront(id);
    if (resize) {
        m_controller->setGeometry(id, rect.x(), rect.y(), size.width(), size.height());
    } else {
        m_controller->setGeometry(id, to.x(), to.y());
    }
    m_controller->endInteraction();
    updateToolbar();
    bringIntoView(id);
}

bool KnowledgeCanvasEditor::handlePlaneKey(QKeyEvent *event) {
    if (!m_controller) return false;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    using Action = CanvasToolbar::Action;

    if (key == Qt::Key_Escape) {
        if (m_editingId) {
            endEditing();
            return true;
        }
        if (m_selected) {
            select(std::nullopt);
            return true;
        }
        // Nothing to close here: whatever holds the canvas may close on it.
        return false;
    }
    // A pointer gesture under way owns the nodes until it ends.
    if (m_gesture != Gesture::none) return false;

    const bool ctrl = mods == Qt::ControlModifier;
    const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const int letter = ShortcutKey::of(*event);
    if ((ctrl && letter == Qt::Key_Z) || (ctrlShift && letter == Qt::Key_Z) ||
        (ctrl && letter == Qt::Key_Y)) {
        trigger(ctrl && letter == Qt::Key_Z ? Action::undo : Action::redo);
        return true;
    }
    // Ctrl with = or + zooms in whether or not the layout needs Shift for the plus.
    if ((ctrl || ctrlShift) && (key == Qt::Key_Equal || key == Qt::Key_Plus)) {
        trigger(Action::zoomIn);
        return true;
    }
    if (ctrl && key == Qt::Key_Minus) {
        trigger(Action::zoomOut);
        return true;
    }
    if (ctrl && key == Qt::Key_0) {
        trigger(Action::resetView);
        return true;
    }

    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (mods & ~(Qt::ShiftModifier | Qt::AltModifier)) return false;
        if (!m_selected || !m_index.entry(*m_selected)) return false;
        const double step = (mods & Qt::ShiftModifier) ? kKeyFineStep : kKeyStep;
        const QPointF delta = key == Qt::Key_Left    ? QPointF(-step, 0)
                              : key == Qt::Key_Right ? QPointF(step, 0)
                              : key == Qt::Key_Up    ? QPointF(0, -step)
                                                     : QPointF(0, step);
        setKeyboardFocus(true);
        nudgeSelected(delta, mods & Qt::AltModifier);
        return true;
    }
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (mods != Qt::NoModifier || !m_selected) return false;
        trigger(Action::remove);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2: {
        if (mods != Qt::NoModifier || !m_selected) return false;
        const auto *entry = m_index.entry(*m_selected);
        if (!entry || !CanvasNodeRenderer::isEditableText(*entry->node)) return false;
        startEditing(*m_selected, std::nullopt);
        return true;
    }
    default:
        return false;
    }
}

void KnowledgeCanvasEditor::paintKeyboardFocus(QPainter &painter) {
    if (!showsKeyboardFocus()) return;
    const auto *entry = m_index.entry(*m_selected);
    const double gap = px(kFocusRingGap);
    const QRectF ring = viewportRectOf(entry->rect).adjusted(-gap, -gap, gap, gap);
    painter.save();
    painter.setPen(QPen(colors().accentBlue, px(kFocusRingWidth)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, px(12) + gap, px(12) + gap);
    painter.restore();
}
