// The pointer side of the block editor view: clicks that place the caret or select text, the
// band selection with its auto-scroll, the markers a click toggles, and the context menu.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "core/clock/clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/editor/editor_text_drag.h"
#include "features/knowledge_base/presentation/editor/text_mark_style.h"
#include "shared/widgets/overlays/anchored_menu.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTextLine>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The room below the title's text: a press in its upper half is the title's.
constexpr double kPointerTitleGap = 6;
constexpr double kBandStart = 4;
constexpr double kRowLeaveDistance = 10;
constexpr double kEdgeZone = 60;
constexpr double kEdgeMaxStep = 24;
constexpr std::chrono::milliseconds kEdgeTick{16};

} // namespace

std::optional<int> KnowledgeBlockEditorView::rowAtPoint(QPointF viewPoint) const {
    const int row = rowAtView(viewPoint);
    return row >= 0 ? std::optional<int>(row) : std::nullopt;
}

double KnowledgeBlockEditorView::windowWidth() const {
    // The window's own size, current even while its resize is being delivered to its children.
    const QWidget *top = window();
    return top ? top->width() / std::max(0.01, scale()) : 0;
}

bool KnowledgeBlockEditorView::isNarrow() const {
    return NarrowBlockSelection::isNarrow(windowWidth());
}

bool KnowledgeBlockEditorView::isCompactWindow() const {
    return ResponsiveUtils::sizeClassFor(windowWidth()) == WindowSizeClass::compact;
}

void KnowledgeBlockEditorView::startNarrowRange(int index) {
    m_hold = Subscription();
    stopAutoScroll();
    if (!m_narrow.start(index)) return;
    // The editor takes the keyboard so copy, delete and Escape act on the blocks.
    setFocus(Qt::MouseFocusReason);
    m_state->setSelectedIndices(m_narrow.selected());
    markAllDirty();
}

void KnowledgeBlockEditorView::extendNarrowRange(QPointF viewPoint) {
    if (!m_narrow.isRunning()) return;
    m_lastPointer = viewPoint;
    m_narrow.extendTo(rowAtPoint(viewPoint));
    if (m_narrow.selected() != m_state->selectedIndices()) {
        m_state->setSelectedIndices(m_narrow.selected());
        markAllDirty();
    }
}

bool KnowledgeBlockEditorView::holdOnBlockSurface(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *surface = qobject_cast<QWidget *>(watched);
    if (!surface || !isAncestorOf(surface)) return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF point = surface->mapTo(this, mouse->position());
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton || !isNarrow() || m_state->isUnreadable()) return false;
        const int row = rowAtView(point);
        const auto &blocks = m_state->document()->blocks();
        if (row < 0 || row >= blocks.size() || blocks.at(row)->kind() == BlockKind::text) return false;
        // The view still gets its press: a click stays the view's own.
        m_narrow.clear();
        m_holdSurface = surface;
        m_holdPoint = point;
        m_hold =
            m_clock.singleShot(std::chrono::milliseconds(NarrowBlockSelection::kHoldMs), this, [this, row] {
                // The view's click is over: a release away from it lets it drop what it pressed.
                if (QWidget *held = m_holdSurface) {
                    const QPointF away(-1, -1);
                    QMouseEvent cancel(QEvent::MouseButtonRelease, away, held->mapToGlobal(away),
                                       Qt::LeftButton, Qt::NoButton, {});
                    QCoreApplication::sendEvent(held, &cancel);
                }
                startNarrowRange(row);
            });
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (m_narrow.isRunning() && (mouse->buttons() & Qt::LeftButton)) {
            extendNarrowRange(point);
            evaluateAutoScroll(point);
            return true;
        }
        if (m_hold.isActive() && surface == m_holdSurface &&
            QLineF(point, m_holdPoint).length() > px(kBandStart))
            m_hold.cancel();
        return false;
    }
    // A release ends the range and is kept from the view, so a held image does not also open
    // the file dialog; before the hold it is an ordinary click.
    m_hold.cancel();
    m_holdSurface = nullptr;
    if (!m_narrow.isRunning() || mouse->button() != Qt::LeftButton) return false;
    m_narrow.end();
    stopAutoScroll();
    markAllDirty();
    return true;
}

std::optional<KnowledgeBlockEditorView::DecorationHit>
KnowledgeBlockEditorView::decorationAt(QPointF documentPoint) {
    const int index = m_layout.rowAt(documentPoint.y() - rowsTop());
    if (index < 0) return std::nullopt;
    const auto &row = m_layout.row(index);
    const QPointF local(documentPoint.x() - contentRect().left(),
                        documentPoint.y() - rowsTop() - m_layout.rowTop(index));
    for (const auto &decoration : row.decorations) {
        using Kind = BlockDecoration::Kind;
        if (decoration.kind != Kind::checkbox && decoration.kind != Kind::toggleArrow &&
            decoration.kind != Kind::emptyToggle)
            continue;
        // A toggle's slot is its own click area; small markers take a little slack around them.
        const double slack = decoration.kind == Kind::toggleArrow ? 0 : px(4);
        if (!decoration.rect.adjusted(-slack, -slack, slack, slack).contains(local)) continue;
        if (!BlockTree::pathOf(*m_state->document(), decoration.blockId)) continue;
        return DecorationHit{decoration.kind, decoration.blockId};
    }
    return std::nullopt;
}

void KnowledgeBlockEditorView::actOnDecoration(const DecorationHit &hit) {
    const auto path = BlockTree::pathOf(*m_state->document(), hit.blockId);
    if (!path) return;
    const BlockPtr block = BlockTree::blockAt(*m_state->document(), *path);
    switch (hit.kind) {
    case BlockDecoration::Kind::checkbox:
        if (const auto *text = block->as<TextBlock>()) {
            m_state->install(BlockTree::replaceAt(m_state->document(), *path,
                                                  text->copyWith({.checked = !text->checked()})),
                             true);
        }
        return;
    case BlockDecoration::Kind::emptyToggle:
        if (path->isTopLevel()) m_state->insertToggleFirstChild(path->rootIndex());
        return;
    case BlockDecoration::Kind::toggleArrow:
        if (const auto *toggle = block->as<ToggleBlock>()) {
            m_state->install(BlockTree::replaceAt(m_state->document(), *path,
                                                  toggle->copyWith({.expanded = !toggle->expanded()})),
                             true);
        }
        return;
    default:
        return;
    }
}

void KnowledgeBlockEditorView::activateAt(QPointF viewPoint, bool extend) {
    const QPointF documentPoint(viewPoint.x(), viewPoint.y() + m_scroll);
    const QRectF content = contentRect();
    if (extend) {
        const LiveText text = live();
        if (!text.controller || !text.layout || text.layout->lineCount() == 0) return;
        const QPointF inText = viewPoint - text.origin;
        int offset = 0;
        for (int l = 0; l < text.layout->lineCount(); ++l) {
            const ParagraphLine line = text.layout->lineAt(l);
            if (inText.y() < line.y() + line.height() || l == text.layout->lineCount() - 1) {
                offset = inText.y() < 0 ? 0 : line.xToCursor(inText.x());
                break;
            }
        }
        text.controller->setSelection(text.controller->selection().base, offset);
        updatePrimarySelection();
        markAllDirty();
        return;
    }
    if (isTitleShown() && documentPoint.y() < slotTop() - px(kPointerTitleGap) / 2) {
        m_state->deactivate();
        m_titleLive = true;
        const QPointF inTitle(documentPoint.x() - content.left(), documentPoint.y() - titleTop());
        int offset = static_cast<int>(m_titleLayout->text().size());
        for (int l = 0; l < m_titleLayout->lineCount(); ++l) {
            const ParagraphLine line = m_titleLayout->lineAt(l);
            if (inTitle.y() < line.y() + line.height() || l == m_titleLayout->lineCount() - 1) {
                offset = line.xToCursor(inTitle.x());
                break;
            }
        }
        m_state->titleController()->setCaret(offset);
        markAllDirty();
        return;
    }
    const auto hit =
        m_layout.hitText(QPointF(documentPoint.x() - content.left(), documentPoint.y() - rowsTop()));
    if (!hit || hit->box < 0) return;
    const auto &box = m_layout.row(hit->row).texts[hit->box];
    m_titleLive = false;
    if (box.isToggleTitle) {
        m_state->activateToggleTitle(box.blockId, hit->offset);
    } else {
        m_state->activateBlock(box.blockId, hit->offset);
    }
    markAllDirty();
}

bool KnowledgeBlockEditorView::isOnText(QPointF viewPoint) {
    const QRectF content = contentRect();
    if (isTitleShown() && rowAtView(viewPoint) < 0 && viewPoint.y() + m_scroll < slotTop()) return true;
    if (viewPoint.x() < content.left() || viewPoint.x() > content.right()) return false;
    const auto hit =
        m_layout.hitText(QPointF(viewPoint.x() - content.left(), viewPoint.y() + m_scroll - rowsTop()));
    if (!hit || hit->box < 0) return false;
    const auto &box = m_layout.row(hit->row).texts[hit->box];
    const QPointF local(viewPoint.x() - content.left(),
                        viewPoint.y() + m_scroll - rowsTop() - m_layout.rowTop(hit->row));
    return box.rect.adjusted(0, -px(4), 0, px(4)).contains(local);
}

void KnowledgeBlockEditorView::selectNearestBlock(QPoint viewPosition) {
    setFocus(Qt::MouseFocusReason);
    if (m_state->isUnreadable()) return;
    const double y = viewPosition.y() + m_scroll - rowsTop();
    // The nearest text row by its vertical centre, among the rows laid out around the pointer.
    int nearest = -1;
    double nearestDistance = 0;
    int lastText = -1;
    const auto &blocks = m_state->document()->blocks();
    const double from = std::max(0.0, m_scroll - rowsTop());
    for (int i = m_layout.rowAt(from); i >= 0 && i < m_layout.rowCount(); ++i) {
        if (m_layout.rowTop(i) > from + height()) break;
        if (blocks.at(i)->kind() != BlockKind::text) continue;
        lastText = i;
        const double centre = (m_layout.rowTop(i) + m_layout.rowTop(i + 1)) / 2;
        const double distance = std::abs(centre - y);
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearest < 0 || y > m_layout.rowTop(lastText + 1)) {
        m_titleLive = false;
        m_state->focusTrailingLine();
        markAllDirty();
        return;
    }
    const double inRow = std::clamp(y, m_layout.rowTop(nearest) + 1, m_layout.rowTop(nearest + 1) - 1);
    activateAt(QPointF(viewPosition.x(), inRow + rowsTop() - m_scroll), false);
}

void KnowledgeBlockEditorView::mousePressEvent(QMouseEvent *event) {
    // A press the widget below the title left alone (between its fields) is its own.
    if (isInBelowTitle(event->position())) return;
    setFocus(Qt::MouseFocusReason);
    const QPointF point = event->position();
    // Content that cannot be read is shown as stored; only the title above it takes the pointer.
    if (m_state->isUnreadable() && point.y() + m_scroll >= slotTop()) {
        if (std::exchange(m_titleLive, false)) markAllDirty();
        return;
    }
    // The other buttons act on text only: a press on a control beside it (a check box, a
    // triangle, the chrome, a block's own view) takes no menu and no paste into that text.
    if (event->button() == Qt::RightButton) {
        if (isOnText(point)) openContextMenu(point);
        return;
    }
    // A third click soon after a double click selects the whole text of the block.
    if (event->button() == Qt::LeftButton && m_lastDoubleClick.isValid() &&
        m_lastDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        QLineF(point, m_doubleClickPoint).length() < px(6)) {
        m_lastDoubleClick.invalidate();
        if (auto *controller = liveController()) {
            controller->setSelection(0, static_cast<int>(controller->logicalText().size()));
            updatePrimarySelection();
            markLiveDirty();
            return;
        }
    }
    if (event->button() == Qt::MiddleButton) {
        if (!isOnText(point)) return;
        activateAt(point, false);
        if (const QClipboard *clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection())
            pasteText(clipboard->text(QClipboard::Selection));
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (m_chrome->press(event)) return;
    // A marker acts on the click, so a press dragged off it changes nothing.
    if (const auto hit = decorationAt(QPointF(point.x(), point.y() + m_scroll))) {
        m_decorationPress = hit;
        return;
    }
    // A press on selected text may carry it elsewhere.
    if (m_textDrag->press(event)) return;
    const int row = rowAtView(point);
    // A press at the height of a selected block keeps the selection (for its keys and drag).
    if (row >= 0 && m_state->selectedIndices().contains(row)) return;
    // A link in text shown read-only opens on the click; a drag from it selects as text does.
    if (!m_pressThroughLink && !(event->modifiers() & Qt::ShiftModifier)) {
        if (const auto link = linkAtView(point); link && !link->live) {
            m_linkPress = {link->address, point};
            return;
        }
    }
    if (m_blockViews->press(event)) return;
    m_pressSwallowed = m_blockViews->swallowsTapAt(point);
    m_state->clearSelection();
    m_narrow.clear();
    const bool narrow = isNarrow();
    const bool onText = row >= 0 && isOnText(point);
    m_pressRow = -1;
    const auto &blocks = m_state->document()->blocks();
    if (narrow && row >= 0 && row < blocks.size() && !onText && blocks.at(row)->kind() != BlockKind::text) {
        m_holdPoint = point;
        m_hold = m_clock.singleShot(std::chrono::milliseconds(NarrowBlockSelection::kHoldMs), this,
                                    [this, row] { startNarrowRange(row); });
    }
    if (onText || (isTitleShown() && row < 0 && point.y() + m_scroll < slotTop())) {
        const bool extend = (event->modifiers() & Qt::ShiftModifier) && liveController();
        activateAt(point, extend);
        m_selecting = true;
        m_pressRow = row;
    }
    // Away from text (margins, gaps, cards) a press arms the rubber band on wide windows, and on
    // narrow ones only a tap, released where it was pressed; on text it only watches for the
    // pointer leaving the row.
    if (!m_chrome->blocksBand(point) || m_selecting) {
        m_bandStart = QPointF(point.x(), point.y() + m_scroll);
        m_bandEnd = *m_bandStart;
        m_banding = false;
    }
}

void KnowledgeBlockEditorView::mouseMoveEvent(QMouseEvent *event) {
    m_controlHeld = event->modifiers() & Qt::ControlModifier;
    if (event->buttons() == Qt::NoButton) setHoveredLine(event->position());
    if (m_linkPress && (event->buttons() & Qt::LeftButton)) {
        if (QLineF(event->position(), m_linkPress->second).length() <= px(kBandStart)) return;
        const QPointF at = m_linkPress->second;
        m_linkPress.reset();
        QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          event->modifiers());
        m_pressThroughLink = true;
        mousePressEvent(&press);
        m_pressThroughLink = false;
    }
    if (m_textDrag->move(event)) return;
    if (m_blockViews->move(event)) return;
    if (m_chrome->move(event)) return;
    if (m_hold.isActive() && QLineF(event->position(), m_holdPoint).length() > px(kBandStart))
        m_hold.cancel();
    if ((event->buttons() & Qt::LeftButton) && m_narrow.isRunning()) {
        extendNarrowRange(event->position());
        evaluateAutoScroll(event->position());
        return;
    }
    if ((event->buttons() & Qt::LeftButton) && m_bandStart) {
        const QPointF documentPoint(event->position().x(), event->position().y() + m_scroll);
        const QPointF delta = documentPoint - *m_bandStart;
        if (m_selecting && isNarrow()) {
            // Narrow: a mostly vertical drag out of text of a top-level block becomes a block range
            // anchored at that block; blocks inside columns and toggles keep selecting text.
            const auto text = liveText();
            if (m_pressRow >= 0 && text && text->isTopLevel && !text->isToggleTitle &&
                NarrowBlockSelection::promotes({}, delta / scale())) {
                m_selecting = false;
                m_bandStart.reset();
                const auto selection = text->controller->selection();
                text->controller->setSelection(selection.extent, selection.extent);
                startNarrowRange(m_pressRow);
                extendNarrowRange(event->position());
                evaluateAutoScroll(event->position());
            } else {
                activateAt(event->position(), true);
            }
            return;
        }
        if (m_selecting) {
            // Text is selected inside the row; leaving it vertically becomes a block selection.
            const int row = rowAtView(event->position());
            const bool vertical =
                std::abs(delta.y()) > std::abs(delta.x()) && std::abs(delta.y()) > px(kRowLeaveDistance);
            if (m_pressRow >= 0 && row != m_pressRow && vertical) {
                m_selecting = false;
                m_banding = true;
            } else {
                activateAt(event->position(), true);
                return;
            }
        }
        if (isNarrow()) {
            // No band here: a press carried away is no tap either.
            if (std::hypot(delta.x(), delta.y()) >= px(kBandStart)) m_bandStart.reset();
            return;
        }
        if (!m_banding && std::hypot(delta.x(), delta.y()) >= px(kBandStart)) m_banding = true;
        if (m_banding) {
            m_bandEnd = documentPoint;
            applyBand();
            m_lastPointer = event->position();
            evaluateAutoScroll(event->position());
        }
        return;
    }
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        activateAt(event->position(), true);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        if (const auto shape = m_blockViews->cursorAt(event->position())) {
            setCursor(*shape);
            return;
        }
    }
    updateLinkCursor(event->position());
}

std::optional<KnowledgeBlockEditorView::LinkHit> KnowledgeBlockEditorView::linkAtView(QPointF viewPoint) {
    if (m_state->isUnreadable() || m_layout.rowCount() == 0) return std::nullopt;
    const QRectF content = contentRect();
    const QPointF documentPoint(viewPoint.x() - content.left(), viewPoint.y() + m_scroll - rowsTop());
    const auto hit = m_layout.hitText(documentPoint);
    if (!hit || hit->box < 0) return std::nullopt;
    const auto &row = m_layout.row(hit->row);
    const auto &box = row.texts[hit->box];
    const QPointF inBox = documentPoint - QPointF(0, m_layout.rowTop(hit->row)) - box.rect.topLeft();
    if (box.isToggleTitle || inBox.x() < 0 || inBox.y() < 0) return std::nullopt;
    // The character under the pointer, not the nearest caret place: past a line's end is no link.
    std::optional<int> offset;
    for (int l = 0; l < box.layout->lineCount(); ++l) {
        const ParagraphLine line = box.layout->lineAt(l);
        if (inBox.y() >= line.y() && inBox.y() < line.y() + line.height()) {
            if (inBox.x() <= line.naturalTextWidth())
                offset = line.xToCursor(inBox.x(), QTextLine::CursorOnCharacter);
            break;
        }
    }
    if (!offset) return std::nullopt;
    const bool isLive = !m_titleLive && m_state->liveBlockId() == box.blockId;
    TextMarks marks;
    if (auto *controller = isLive ? m_state->liveController() : nullptr) {
        marks = controller->marks();
    } else if (const auto *text = textBlockIn(row.block, box.blockId)) {
        marks = text->marks();
    }
    const auto address = TextMarkStyle::linkAt(marks, *offset);
    if (!address) return std::nullopt;
    return LinkHit{*address, isLive};
}

const TextBlock *KnowledgeBlockEditorView::textBlockIn(const BlockPtr &block, const QString &blockId) {
    if (block->id() == blockId) return block->as<TextBlock>();
    for (const auto &list : childListsOf(block))
        for (const auto &child : list)
            if (const auto *text = textBlockIn(child, blockId)) return text;
    return nullptr;
}

void KnowledgeBlockEditorView::updateLinkCursor(QPointF viewPoint) {
    // The pointing hand only where a click opens: a link shown read-only, or one in the text
    // being edited while Ctrl is held.
    const auto link = linkAtView(viewPoint);
    setCursor(link && (!link->live || m_controlHeld) ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void KnowledgeBlockEditorView::controlKeyChanged(QKeyEvent *event) {
    if (event->key() != Qt::Key_Control || event->isAutoRepeat()) return;
    m_controlHeld = event->type() == QEvent::KeyPress;
    const QPointF at = mapFromGlobal(QCursor::pos());
    if (rect().contains(at.toPoint()) && !QGuiApplication::mouseButtons()) updateLinkCursor(at);
}

bool KnowledgeBlockEditorView::showLinkToolTip(const QHelpEvent *help) {
    const auto link = linkAtView(help->pos());
    if (!link || !link->live) return false;
    QToolTip::showText(help->globalPos(), m_l10n->knowledgeLinkOpenHint(), this);
    return true;
}

void KnowledgeBlockEditorView::evaluateAutoScroll(QPointF viewPoint) {
    // One auto-scroll serves the band, a narrow window's held range, a block dragged by its handle
    // and dragged text.
    if (!m_banding && !m_narrow.isRunning() && !m_chrome->isDragging() && !m_textDrag->isDragging()) {
        stopAutoScroll();
        return;
    }
    const double zone = px(kEdgeZone);
    const double y = viewPoint.y();
    const double h = height();
    // The bottom zone first: in a very low window a point in both zones scrolls down.
    if (y > h - zone) {
        m_autoScrollVelocity = px(kEdgeMaxStep) * std::clamp((y - (h - zone)) / zone, 0.0, 1.0);
    } else if (y < zone) {
        m_autoScrollVelocity = -px(kEdgeMaxStep) * std::clamp((zone - y) / zone, 0.0, 1.0);
    } else {
        m_autoScrollVelocity = 0;
    }
    if (m_autoScrollVelocity == 0) {
        stopAutoScroll();
    } else if (!m_autoScroll.isActive()) {
        m_autoScroll = m_clock.singleShot(kEdgeTick, this, [this] { autoScrollStep(); });
    }
}

void KnowledgeBlockEditorView::autoScrollStep() {
    m_autoScroll = Subscription();
    if (m_autoScrollVelocity == 0 ||
        (!m_banding && !m_narrow.isRunning() && !m_chrome->isDragging() && !m_textDrag->isDragging()))
        return stopAutoScroll();
    const double before = m_scroll;
    scrollTo(m_scroll + m_autoScrollVelocity);
    // The end of the page stops it; the velocity changes only when the pointer moves.
    if (m_scroll == before) return stopAutoScroll();
    if (m_banding) {
        m_bandEnd = QPointF(m_lastPointer.x(), m_lastPointer.y() + m_scroll);
        applyBand();
    } else if (m_narrow.isRunning()) {
        // The range grows with the scrolling even while the pointer rests.
        extendNarrowRange(m_lastPointer);
    } else if (m_textDrag->isDragging()) {
        m_textDrag->followScroll();
    } else {
        // The rows moved under a still pointer: the drop place follows them.
        m_chrome->followPointer();
    }
    m_autoScroll = m_clock.singleShot(kEdgeTick, this, [this] { autoScrollStep(); });
}

void KnowledgeBlockEditorView::stopAutoScroll() {
    m_autoScroll.cancel();
    m_autoScrollVelocity = 0;
}

void KnowledgeBlockEditorView::mouseReleaseEvent(QMouseEvent *event) {
    stopAutoScroll();
    m_hold.cancel();
    if (const auto link = std::exchange(m_linkPress, std::nullopt);
        link && event->button() == Qt::LeftButton) {
        m_state->blocks().openLink(link->first);
        return;
    }
    if (const auto pressed = std::exchange(m_decorationPress, std::nullopt)) {
        if (event->button() == Qt::LeftButton &&
            decorationAt(QPointF(event->position().x(), event->position().y() + m_scroll)) == pressed)
            actOnDecoration(*pressed);
        return;
    }
    if (m_textDrag->release(event)) return;
    // Lifting the button ends a range; its blocks stay selected.
    if (m_narrow.isRunning() && event->button() == Qt::LeftButton) {
        m_narrow.end();
        m_selecting = false;
        m_banding = false;
        m_bandStart.reset();
        m_pressRow = -1;
        markAllDirty();
        return;
    }
    if (m_blockViews->release(event)) return;
    if (m_chrome->release(event)) return;
    const bool wasSelecting = m_selecting;
    const bool wasBanding = m_banding;
    const bool armed = m_bandStart.has_value();
    m_selecting = false;
    m_banding = false;
    m_bandStart.reset();
    m_pressRow = -1;
    if (event->button() != Qt::LeftButton) return;
    if (wasBanding) {
        markAllDirty();
        return;
    }
    // A click on the page around the blocks puts the caret on the nearest line.
    if (armed && !wasSelecting) {
        if (!std::exchange(m_pressSwallowed, false)) selectNearestBlock(event->position().toPoint());
        return;
    }
    const LiveText text = live();
    if (!wasSelecting || !text.controller || !text.controller->selection().isCollapsed() ||
        !(event->modifiers() & Qt::ControlModifier))
        return;
    // Ctrl+click opens a link of the live text; a plain click places the caret.
    if (const auto link = TextMarkStyle::linkAt(text.controller->marks(), text.controller->logicalCaret()))
        if (text.controller->onOpenLink) text.controller->onOpenLink(*link);
}

void KnowledgeBlockEditorView::openContextMenu(QPointF viewPoint) {
    // The text under the pointer takes the caret first, unless the press is inside the selection.
    auto *controller = liveController();
    const bool insideSelection = [&] {
        const LiveText text = live();
        if (!controller || !text.layout || controller->selection().isCollapsed()) return false;
        const auto hit = m_layout.hitText(
            QPointF(viewPoint.x() - contentRect().left(), viewPoint.y() + m_scroll - rowsTop()));
        return hit && hit->box >= 0 &&
               m_layout.row(hit->row).texts[hit->box].blockId == m_state->liveBlockId() &&
               hit->offset >= controller->selection().start() && hit->offset <= controller->selection().end();
    }();
    if (!insideSelection) activateAt(viewPoint, false);
    showTextMenu(viewPoint);
}

void KnowledgeBlockEditorView::showTextMenu(QPointF viewPoint) {
    auto *controller = liveController();
    if (!controller) return;
    const bool hasSelection = !controller->selection().isCollapsed();
    enum class Action { cut, copy, paste, selectAll };
    QList<AnchoredMenuEntry<Action>> entries;
    if (hasSelection) {
        entries << AnchoredMenuOption<Action>{Action::cut, m_l10n->knowledgeCut()}
                << AnchoredMenuOption<Action>{Action::copy, m_l10n->knowledgeCopy()};
    }
    entries << AnchoredMenuOption<Action>{Action::paste, m_l10n->knowledgePaste()}
            << AnchoredMenuOption<Action>{Action::selectAll, m_l10n->knowledgeSelectAll()};
    QPointer<KnowledgeBlockEditorView> self(this);
    showAnchoredMenu<Action>(this, mapToGlobal(viewPoint.toPoint()), std::move(entries),
                             [self](std::optional<Action> action) {
                                 if (!self || !action) return;
                                 self->setFocus(Qt::PopupFocusReason);
                                 auto *live = self->liveController();
                                 if (!live) return;
                                 switch (*action) {
                                 case Action::cut:
                                     return self->copySelection(true);
                                 case Action::copy:
                                     return self->copySelection(false);
                                 case Action::paste:
                                     return self->pasteText(QGuiApplication::clipboard()->text());
                                 case Action::selectAll:
                                     live->setSelection(0, static_cast<int>(live->logicalText().size()));
                                     self->updatePrimarySelection();
                                     self->markLiveDirty();
                                     return;
                                 }
                             });
}

void KnowledgeBlockEditorView::leaveEvent(QEvent *event) {
    m_chrome->leave();
    setHoveredLine(QPointF(-1, -1));
    KitWidget::leaveEvent(event);
}

void KnowledgeBlockEditorView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (isInBelowTitle(event->position())) return;
    // The second click of a quick pair on a marker acts again, as the first did.
    if (event->button() == Qt::LeftButton) {
        if (const auto hit = decorationAt(QPointF(event->position().x(), event->position().y() + m_scroll))) {
            m_decorationPress = hit;
            return;
        }
    }
    if (m_blockViews->doubleClick(event)) return;
    const LiveText text = live();
    if (!text.controller || !text.layout || event->button() != Qt::LeftButton) return;
    const int caret = text.controller->logicalCaret();
    const int start = text.layout->previousCursorPosition(
        std::min(caret + 1, static_cast<int>(text.layout->text().size())), QTextLayout::SkipWords);
    const int end = text.layout->nextCursorPosition(start, QTextLayout::SkipWords);
    text.controller->setSelection(start, end);
    m_lastDoubleClick.start();
    m_doubleClickPoint = event->position();
    updatePrimarySelection();
    markAllDirty();
}
