// The scrolling side of the block editor view: steps that move the painted pixels, the scroll
// bar, and the widget between the title and the blocks that scrolls with them.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "shared/widgets/scroll/scroll_bar_fade.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

double KnowledgeBlockEditorView::scrollOffset() const {
    return m_scroll;
}

bool KnowledgeBlockEditorView::paintsOverScroll() const {
    return m_banding || m_narrow.isRunning() || m_chrome->isDragging() || m_chrome->isDraggingDivider();
}

void KnowledgeBlockEditorView::scrollTo(double offset) {
    const double before = m_scroll;
    const bool step = std::abs(offset - before) < height() && isVisible() && updatesEnabled() &&
                      !paintsOverScroll() && !m_state->isUnreadable();
    if (!step) {
        m_scroll = std::clamp(offset, 0.0, maxScroll());
        syncScrollBar();
        m_blockViews->syncWidgets();
        markAllDirty();
        return;
    }
    // The rows coming into view are measured first, with what is on screen pinned by its first
    // row: rows measured above it move it in the content, and the step moves with it, so the
    // pixels already painted stay true.
    double shift = 0;
    const double inRows = before - rowsTop();
    const int anchor = m_layout.rowCount() > 0 ? m_layout.rowAt(std::max(0.0, inRows)) : -1;
    const double anchorTop = anchor >= 0 ? m_layout.rowTop(anchor) : 0;
    // With the rows near the screen whose widgets the step places, so that placing them moves
    // nothing already painted.
    const double margin = px(EditorBlockViews::kWidgetMargin);
    for (int pass = 0; pass < 2; ++pass) {
        const double top = offset + shift - rowsTop();
        m_layout.measureRange(std::max(0.0, top - margin), top + height() + margin);
        if (anchor >= 0 && inRows > 0) shift = m_layout.rowTop(anchor) - anchorTop;
    }
    const double from = before + shift;
    m_scroll = std::clamp(offset + shift, 0.0, maxScroll());
    if (updateScrollBar()) {
        placeBelowTitle();
        m_blockViews->syncWidgets();
        markAllDirty();
        return;
    }
    const double moved = from - m_scroll;
    const int dy = qRound(moved);
    if (std::abs(moved - dy) > 1e-6 || std::abs(dy) >= height()) {
        placeBelowTitle();
        m_blockViews->syncWidgets();
        markAllDirty();
        return;
    }
    if (dy == 0) return;
    const int clearHeight = unoverlappedHeight();
    if (clearHeight >= height()) {
        // Moves the painted pixels and the widgets over the content with them; Qt repaints the
        // strip that comes into view. What stands at a place on the screen (the scroll bar, an
        // overlay layer) stays there.
        QList<std::pair<QPointer<QWidget>, QPoint>> fixed;
        for (QObject *child : children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && !widget->isWindow() && widget != m_belowTitle && !m_blockViews->holds(widget))
                fixed.append({widget, widget->pos()});
        }
        scroll(0, dy);
        for (const auto &[widget, pos] : fixed)
            if (widget) widget->move(pos);
        m_dirty.translate(0, dy);
        m_dirty &= rect();
        m_dirty += dy > 0 ? QRect(0, 0, width(), dy) : QRect(0, height() + dy, width(), -dy);
        placeBelowTitle();
        m_blockViews->syncWidgets();
    } else if (clearHeight > std::abs(dy)) {
        // Something floats over the view's foot (the window's floating bars): Qt moves no pixels
        // under it, so the band above moves and the foot is painted again. The widgets over the
        // content then move on their own, repainted where they go.
        const int barLeft = m_scrollBar->isVisible() ? m_scrollBar->x() : width();
        const QRect band(0, 0, barLeft, clearHeight);
        scroll(0, dy, band);
        const QRect foot(0, clearHeight, width(), height() - clearHeight);
        update(foot);
        const QRegion moved = (m_dirty & band).translated(0, dy) & band;
        m_dirty = (m_dirty - band) + moved + foot +
                  (dy > 0 ? QRect(0, 0, barLeft, dy) : QRect(0, clearHeight + dy, barLeft, -dy));
        placeBelowTitle();
        m_blockViews->syncWidgets();
        // An opaque widget's own move would copy pixels the band already moved.
        for (QObject *child : children())
            if (auto *widget = qobject_cast<QWidget *>(child);
                widget && widget->testAttribute(Qt::WA_OpaquePaintEvent) && widget != m_scrollBar)
                widget->update();
    } else {
        placeBelowTitle();
        m_blockViews->syncWidgets();
        markAllDirty();
        return;
    }
    if (!m_paintedCaret.isEmpty()) m_paintedCaret.translate(0, dy);
}

int KnowledgeBlockEditorView::unoverlappedHeight() const {
    // Widgets stacked above the view or above one of its ancestors that lie over it, as Qt looks
    // for them before it moves pixels; the view is clear above the highest of them.
    int clear = height();
    QRect area = rect();
    for (const QWidget *w = this; w && !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        bool above = false;
        for (const QObject *child : w->parentWidget()->children()) {
            const auto *sibling = qobject_cast<const QWidget *>(child);
            if (!sibling || sibling->isWindow() || !sibling->isVisible()) continue;
            if (!above) {
                above = sibling == w;
                continue;
            }
            const QRect over = sibling->geometry() & area.translated(w->pos());
            if (!over.isEmpty()) clear = std::min(clear, over.top() - area.translated(w->pos()).top());
        }
        area.translate(w->pos());
    }
    return std::max(0, clear);
}

void KnowledgeBlockEditorView::measureNearScreen(double margin) {
    const double inRows = m_scroll - rowsTop();
    const int anchor = m_layout.rowCount() > 0 ? m_layout.rowAt(std::max(0.0, inRows)) : -1;
    const double anchorTop = anchor >= 0 ? m_layout.rowTop(anchor) : 0;
    m_layout.measureRange(std::max(0.0, inRows - margin), inRows + height() + margin);
    if (anchor < 0 || inRows <= 0) return;
    const double moved = m_layout.rowTop(anchor) - anchorTop;
    if (moved == 0) return;
    m_scroll += moved;
    updateScrollBar();
}

void KnowledgeBlockEditorView::syncScrollBar() {
    updateScrollBar();
    placeBelowTitle();
}

bool KnowledgeBlockEditorView::updateScrollBar() {
    const int maximum = static_cast<int>(maxScroll());
    const int before = m_scrollBar->value();
    const bool barWasShown = !m_scrollBar->isHidden();
    {
        const QSignalBlocker quiet(m_scrollBar);
        m_scrollBar->setRange(0, maximum);
        m_scrollBar->setPageStep(height());
        m_scrollBar->setSingleStep(ipx(40));
        m_scroll = std::clamp(m_scroll, 0.0, static_cast<double>(maximum));
        m_scrollBar->setValue(qRound(m_scroll));
        m_scrollBar->setVisible(maximum > 0);
    }
    // The bar is moved quietly, so its thumb is told that the page scrolled.
    if (m_scrollBar->value() != before) m_scrollFade->scrolled();
    // The bar takes its width from the column, which moves sideways and narrows: every row is laid
    // out and painted again, as nothing painted before stands where it now belongs.
    if (barWasShown == !m_scrollBar->isHidden() || m_relayingOutForBar) return false;
    const QScopedValueRollback guard(m_relayingOutForBar, true);
    relayout();
    return true;
}

void KnowledgeBlockEditorView::wheelEvent(QWheelEvent *event) {
    stopInsertScroll();
    const double delta = !event->pixelDelta().isNull() ? event->pixelDelta().y()
                                                       : event->angleDelta().y() / 120.0 * px(3 * 20);
    scrollTo(m_scroll - delta);
    event->accept();
    // The rows moved under a still pointer: the chrome goes to the row now under it.
    if (event->buttons() == Qt::NoButton && !paintsOverScroll()) {
        QMouseEvent hover(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton,
                          Qt::NoButton, event->modifiers());
        mouseMoveEvent(&hover);
    }
}

void KnowledgeBlockEditorView::setBelowTitleWidget(QWidget *widget) {
    if (widget == m_belowTitle) return;
    if (m_belowTitle) {
        m_belowTitle->removeEventFilter(this);
        delete m_belowTitle.data();
    }
    m_belowTitle = widget;
    m_belowTitleHeight = 0;
    if (widget) {
        // Shown unless it was hidden on purpose (a row that is gone); a new parent hides it.
        const bool hidden = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden();
        widget->setParent(this);
        widget->installEventFilter(this);
        widget->setVisible(!hidden);
    }
    updateBelowTitleHeight();
    placeBelowTitle();
    markAllDirty();
}

bool KnowledgeBlockEditorView::eventFilter(QObject *watched, QEvent *event) {
    if (holdOnBlockSurface(watched, event)) return true;
    if (watched == m_belowTitle.data()) {
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            queueBelowTitleHeight();
            break;
        default:
            break;
        }
    }
    return KitWidget::eventFilter(watched, event);
}

bool KnowledgeBlockEditorView::event(QEvent *event) {
    // A child's size hint changed (the widget below the title growing, say).
    if (event->type() == QEvent::LayoutRequest && m_belowTitle) queueBelowTitleHeight();
    if (event->type() == QEvent::ToolTip) {
        if (showLinkToolTip(static_cast<QHelpEvent *>(event))) return true;
        QToolTip::hideText();
    }
    return KitWidget::event(event);
}

void KnowledgeBlockEditorView::queueBelowTitleHeight() {
    // Measured once its layout has settled, after the event that changed it.
    if (m_belowTitleQueued) return;
    m_belowTitleQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_belowTitleQueued = false;
            updateBelowTitleHeight();
        },
        Qt::QueuedConnection);
}

void KnowledgeBlockEditorView::updateBelowTitleHeight() {
    double height = 0;
    if (m_belowTitle && !m_belowTitle->isHidden()) {
        const int width = qRound(contentRect().width());
        const int forWidth = m_belowTitle->heightForWidth(width);
        height = std::clamp(forWidth >= 0 ? forWidth : m_belowTitle->sizeHint().height(),
                            m_belowTitle->minimumHeight(), m_belowTitle->maximumHeight());
    }
    if (height == m_belowTitleHeight) return;
    const double before = m_belowTitleHeight;
    const bool above = m_scroll >= slotTop() + before;
    m_belowTitleHeight = height;
    // Out of sight above, it must not push the rows on screen.
    if (above) m_scroll += height - before;
    syncScrollBar();
    m_blockViews->syncWidgets();
    markAllDirty();
}

void KnowledgeBlockEditorView::placeBelowTitle() {
    if (!m_belowTitle || m_belowTitle->isHidden()) return;
    const QRectF content = contentRect();
    m_belowTitle->setGeometry(
        QRectF(content.left(), slotTop() - m_scroll, content.width(), m_belowTitleHeight).toAlignedRect());
}

bool KnowledgeBlockEditorView::isInBelowTitle(QPointF viewPoint) const {
    return m_belowTitle && m_belowTitle->isVisible() &&
           m_belowTitle->geometry().contains(viewPoint.toPoint());
}

bool KnowledgeBlockEditorView::hasFocusBelowTitle() const {
    return m_belowTitle && m_belowTitle->isAncestorOf(QApplication::focusWidget());
}
