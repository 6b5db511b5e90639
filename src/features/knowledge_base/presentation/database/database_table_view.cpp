/*
 * Draws a database block as a table and turns pointer and key input into callbacks; the block is
 * not changed here, and a changed one arrives through setBlock. Painting and hit-testing share
 * m_layout, whose content coordinates differ from widget coordinates by m_scrollX. A left press
 * starts a column resize, a handle press that may become a row drag, or a named click target, and
 * the release finishes only what was started. Selection, hover, drag and the open cell editor
 * refer to rows and columns by id, so that setBlock can find them again or end them.
 */
#include "features/knowledge_base/presentation/database/database_table_view.h"

#include "features/knowledge_base/domain/database/database_row_operations.h"
#include "features/knowledge_base/domain/database/database_schema_operations.h"
#include "features/knowledge_base/domain/database/db_number_value.h"
#include "features/knowledge_base/presentation/database/database_table_view_internal.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_live_field.h"
#include "features/knowledge_base/presentation/database/db_page_auto_scroll.h"
#include "shared/animations/animation_controller.h"
#include "shared/utils/hairline.h"
#include "shared/widgets/banded_fill.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/drag_feedback_overlay.h"
#include "shared/widgets/scroll/sideways_scroll_bar.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

using database_table_view_internal::valueIn;

DatabaseTableView::DatabaseTableView(Clock &clock, DatabaseTexts texts, Callbacks callbacks, QWidget *parent)
    : KitWidget(parent), m_texts(std::move(texts)), m_callbacks(std::move(callbacks)) {
    // A page scroll moves the table under a resting pointer, so the drop place is worked out again
    // for the reported point.
    m_autoScroll = new DbPageAutoScroll(clock, this, [this](QPointF point) {
        if (m_draggedRowId) dragRowTo(point);
    });
    // Hovering shows the gutter and the open icon, so moves must arrive with no button held too.
    setMouseTracking(true);
    // Tab reaches the table too: on compact windows its rows and their action bar answer keys.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Columns wider than the block run on out of sight; the bar tells so while the table moves
    // and takes the pointer's drag.
    m_scrollBar = new SidewaysScrollBar(this);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) { setScrollX(value); });
    m_gutterFade = new AnimationController(std::chrono::milliseconds(150), this);
    connect(m_gutterFade, &AnimationController::ticked, this, [this] { update(); });
    // m_gutterRowId outlives m_hoveredRowId, so the icons fade out beside the row they belonged
    // to. It is cleared only once the fade has ended and no other row has been hovered meanwhile.
    connect(m_gutterFade, &AnimationController::finished, this, [this] {
        if (!m_hoveredRowId) m_gutterRowId.reset();
        update();
    });
}

// Keeps the hovered row and the gutter's fade in step. Mouse moves call it all the time, so an
// unchanged row returns before the fade is touched.
void DatabaseTableView::setHoveredRow(std::optional<QString> rowId) {
    if (rowId == m_hoveredRowId) return;
    m_hoveredRowId = std::move(rowId);
    if (m_hoveredRowId) {
        // Another row: its gutter takes over at the current opacity and fades in from there.
        m_gutterRowId = m_hoveredRowId;
        m_gutterFade->forward(false);
    } else {
        // m_gutterRowId is left as it is: paintGutter still needs it to draw the icons while they
        // fade out.
        m_gutterFade->reverse();
    }
    update();
}

void DatabaseTableView::setTexts(DatabaseTexts texts) {
    m_texts = std::move(texts);
    // "Add property" may need another width in the new language.
    m_laidOutBlock.reset();
    relayout();
}

// Replaces the block and brings along all state that names a row. Selection and hover are checked
// before relayout; the drag and the editor come after it, since they need the new positions. The
// block must not be null while any row is selected, hovered, dragged or edited.
void DatabaseTableView::setBlock(DatabaseBlockPtr block) {
    m_block = std::move(block);
    if (m_selectedRowId && !DatabaseRowOperations::indexOfRow(*m_block, *m_selectedRowId))
        m_selectedRowId.reset();
    if (m_hoveredRowId && !DatabaseRowOperations::indexOfRow(*m_block, *m_hoveredRowId))
        setHoveredRow(std::nullopt);
    // A hovered row that went has just started its fade-out, but there is no row left to draw the
    // icons beside, so the gutter row is dropped at once.
    if (m_gutterRowId && !DatabaseRowOperations::indexOfRow(*m_block, *m_gutterRowId)) m_gutterRowId.reset();
    relayout();
    // Rows that change under a carried row (an undo, another device): it goes on over the rows as
    // they stand now, or the drag ends when the row itself is gone.
    if (m_draggedRowId) {
        if (DatabaseRowOperations::indexOfRow(*m_block, *m_draggedRowId)) {
            // The old drop index counted the old rows, so it is worked out again at the last
            // pointer position.
            dragRowTo(m_dragPoint);
        } else {
            endRowDrag();
        }
    }
    // The cell is found by its ids, so the field moves along when rows or columns change places,
    // and closes when either one is gone.
    if (m_editor) {
        const auto row = DatabaseRowOperations::indexOfRow(*m_block, m_editRowId);
        const auto column = DatabaseRowOperations::indexOfColumn(*m_block, m_editColumnId);
        if (!row || !column) {
            endEdit();
        } else {
            placeEditor();
        }
    }
}

// A drag shows its row's handle whatever the hover fade is doing.
double DatabaseTableView::gutterOpacity() const {
    return m_draggedRowId ? 1.0 : m_gutterFade->value();
}

// Paints in content coordinates: the painter moves left by m_scrollX and the exposed rect moves
// right by it, so with m_scrollX at 100 the widget's left edge is content x = 100. The grid
// follows the rows, so a selected row's tint does not cover the lines. The action bar comes last
// with the shift taken off, because its rects are in widget coordinates.
void DatabaseTableView::paintEvent(QPaintEvent *event) {
    if (!m_block) return;
    QPainter painter(this);
    const QRectF exposed = QRectF(event->rect()).translated(m_scrollX, 0);
    painter.translate(-m_scrollX, 0);
    paintHeader(painter, exposed);
    paintRows(painter, exposed);
    paintGrid(painter, exposed);
    if (!isCompact()) paintGutter(painter);
    const auto &c = colors();
    // "New page" row: its content starts 8 px right of the gutter.
    const QRectF add(m_layout.gutter + px(8), m_layout.newRowTop, m_layout.totalWidth,
                     m_layout.height - m_layout.newRowTop);
    IconFonts::paint(painter, QRectF(add.left(), add.top(), px(16), add.height()), DbIcons::kAdd,
                     c.textSecondary, px(16));
    painter.setFont(fontFor(theme().text.bodyMedium));
    painter.setPen(c.textSecondary);
    painter.drawText(add.adjusted(px(22), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, m_texts.newPage);
    if (m_draggedRowId && m_dropIndex) {
        const auto lines = m_layout.dividers();
        // There is one divider more than there are rows: index 0 is the line under the header, and
        // an index equal to the row count is the line under the last row.
        if (*m_dropIndex < lines.size()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.accentBlue);
            // Centred on the divider: 3 px high, starting 1.5 px above it.
            const QRectF marker(m_layout.gutter, lines[*m_dropIndex] - px(1.5),
                                m_layout.totalWidth - m_layout.gutter, px(3));
            painter.drawRoundedRect(marker, px(1.5), px(1.5));
        }
    }
    painter.resetTransform();
    paintActionBar(painter);
}

// Returns at once when the exposed area starts below the header. The first column gets a text mark
// and the others an icon for their type; either one pushes the left edge of the name inwards.
void DatabaseTableView::paintHeader(QPainter &painter, const QRectF &exposed) const {
    if (exposed.top() > m_layout.headerHeight) return;
    const auto &c = colors();
    const auto &columns = m_block->columns();
    const QFont font = fontFor(theme().text.bodyMedium);
    const double padding = px(8);
    for (int i = 0; i < columns.size(); ++i) {
        const QRectF cell = m_layout.headerCellRect(i);
        if (!cell.intersects(exposed)) continue;
        QRectF content = cell.adjusted(padding, 0, -padding, 0);
        if (i == 0) {
            painter.setFont(font);
            painter.setPen(c.textSecondary);
            painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, m_texts.propertyMark);
            content.setLeft(content.left() + QFontMetricsF(font).horizontalAdvance(m_texts.propertyMark) +
                            px(6));
        } else {
            IconFonts::paint(painter, QRectF(content.left(), content.top(), px(14), content.height()),
                             DbIcons::forType(columns[i].type()), c.textSecondary, px(14));
            content.setLeft(content.left() + px(20));
        }
        // A name made of spaces only counts as blank too and shows the placeholder in the weaker
        // colour.
        const bool blank = columns[i].name().trimmed().isEmpty();
        painter.setFont(font);
        painter.setPen(blank ? c.textSecondary : c.textPrimary);
        const QString name = blank ? m_texts.names.property : columns[i].name();
        painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(font).elidedText(name, Qt::ElideRight, content.width()));
    }
    // addPropertyRect is in widget coordinates, while the painter is shifted here, so m_scrollX is
    // added back. The icon rects in paintRows and paintGutter need the same step.
    const QRectF add = addPropertyRect().translated(m_scrollX, 0).adjusted(padding, 0, 0, 0);
    IconFonts::paint(painter, QRectF(add.left(), add.top(), px(16), add.height()), DbIcons::kAdd,
                     c.textSecondary, px(16));
    painter.setFont(font);
    painter.setPen(c.textSecondary);
    painter.drawText(add.adjusted(px(22), 0, -padding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(font).elidedText(m_texts.addPropertyHeader, Qt::ElideRight,
                                                    add.width() - px(22) - padding));
}

// Visits only the rows and cells that meet the exposed area, so a long table costs no more to
// repaint than what is in sight.
void DatabaseTableView::paintRows(QPainter &painter, const QRectF &exposed) const {
    if (m_layout.rowTops.isEmpty()) return;
    const auto &c = colors();
    const auto &block = *m_block;
    const DbCellPainter cells(theme(), scale(), fontFor(theme().text.bodyMedium), l10n()->localeName(),
                              &m_paintedTexts);
    const double padding = px(DbCellPainter::kCellPadding);
    const auto first = std::upper_bound(m_layout.rowTops.begin(), m_layout.rowTops.end(), exposed.top());
    // Steps back to the row that holds the exposed top: with tops 34, 68 and 102 and a top of 80,
    // the search gives index 2 and the row is 1. An area that starts in the header would give -1,
    // hence the max.
    int row = std::max(0, int(first - m_layout.rowTops.begin()) - 1);
    for (; row < m_layout.rowCount() && m_layout.rowTops[row] < exposed.bottom(); ++row) {
        const DbRow &data = block.rows()[row];
        const bool dragged = m_draggedRowId == data.id();
        painter.setOpacity(dragged ? 0.35 : 1.0);
        if (isCompact() && m_selectedRowId == data.id()) {
            QColor tint = c.accentBlue;
            tint.setAlphaF(0.08);
            painter.fillRect(m_layout.rowRect(row), tint);
        }
        for (int column = 0; column < block.columns().size(); ++column) {
            const QRectF cell = m_layout.cellRect(row, column);
            if (!cell.intersects(exposed)) continue;
            // The cell being edited is left out, or its painted text would lie beneath the live
            // field.
            if (m_editor && m_editRowId == data.id() && m_editColumnId == block.columns()[column].id())
                continue;
            const QRectF content = cell.adjusted(padding, 0, -padding, 0);
            if (column == 0) {
                const bool hovered = m_hoveredRowId == data.id() && !isCompact();
                // The title gives up 22 px on the hovered row, so it does not run under the open
                // icon.
                cells.paintTitle(painter, hovered ? content.adjusted(0, 0, -px(22), 0) : content,
                                 data.cachedTitle());
                if (hovered) {
                    IconFonts::paint(painter, openIconRectOf(row).translated(m_scrollX, 0),
                                     DbIcons::kOpenInFull, c.textSecondary, px(16));
                }
                continue;
            }
            cells.paint(painter, content, block.columns()[column], valueIn(data, block.columns()[column]));
        }
    }
    // The last row painted may be the dragged one, whose 0.35 must not carry over to the grid.
    painter.setOpacity(1.0);
}

void DatabaseTableView::paintGrid(QPainter &painter, const QRectF &exposed) const {
    QColor line = colors().border;
    // The alpha is multiplied, not replaced, so a translucent border colour keeps its proportion:
    // 0.5 becomes 0.3.
    line.setAlphaF(line.alphaF() * 0.6);
    // Widget pixels already carry the interface scale; a physical pixel is the screen's ratio.
    const double dpr = devicePixelRatioF();
    const double hair = Hairline::width(dpr);
    // Snap to the table's own place in the window, so a line never blurs across two pixels.
    const QPointF origin = mapTo(window(), QPointF(-m_scrollX, 0));
    const double bottom = m_layout.newRowTop;
    // A hairline must fill whole pixels; antialiasing would spread it into a wider, paler line.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The column lines run the table's whole height; only the exposed rows are filled (edges
    // moved outside the exposed area change no pixel inside it).
    const double top = std::max(0.0, exposed.top() - 2);
    const double end = std::min(bottom, exposed.bottom() + 2);
    double x = m_layout.gutter;
    for (const double width : m_layout.columnWidths) {
        x += width;
        // The snapping is done in window coordinates and the origin taken off again, because the
        // painter works in content coordinates.
        const double snapped = Hairline::snapToPixel(x + origin.x(), dpr) - origin.x();
        // `end` can lie above `top` when only the area below the last row is exposed; there is no
        // column line to draw then.
        if (snapped + hair < exposed.left() || snapped > exposed.right() || end <= top) continue;
        BandedFill::fillRect(painter, QRectF(snapped, top, hair, end - top), line);
    }
    for (const double y : m_layout.dividers()) {
        // The 2 px of slack keep a line that snapping or its own thickness carries into the
        // exposed area.
        if (y < exposed.top() - 2 || y > exposed.bottom() + 2) continue;
        // Taking off the line's thickness puts it just above the boundary, so it belongs to the
        // row it closes. Column lines start at their boundary instead.
        const double snapped = Hairline::snapToPixel(y + origin.y(), dpr) - origin.y() - hair;
        painter.fillRect(QRectF(m_layout.gutter, snapped, m_layout.totalWidth - m_layout.gutter, hair), line);
    }
}

// Draws the icons beside the dragged row, or else beside the row that the fade belongs to. The
// insert icon is left out during a drag.
void DatabaseTableView::paintGutter(QPainter &painter) const {
    const auto shownId = m_draggedRowId ? m_draggedRowId : m_gutterRowId;
    if (!shownId || m_layout.gutter <= 0) return;
    const auto row = DatabaseRowOperations::indexOfRow(*m_block, *shownId);
    if (!row) return;
    const auto &c = colors();
    // gutterOpacity gives 1.0 during a drag, so the handle ends at 0.35, like the row it belongs
    // to.
    painter.setOpacity(gutterOpacity() * (m_draggedRowId ? 0.35 : 1.0));
    IconFonts::paint(painter, handleRectOf(*row).translated(m_scrollX, 0), DbIcons::kDragIndicator,
                     c.navIconInactive, px(18));
    if (!m_draggedRowId && !insertRectOf(*row).isEmpty()) {
        IconFonts::paint(painter, insertRectOf(*row).translated(m_scrollX, 0), DbIcons::kAdd,
                         c.navIconInactive, px(20));
    }
    painter.setOpacity(1.0);
}

void DatabaseTableView::paintActionBar(QPainter &painter) const {
    const auto buttons = actionButtonRects();
    if (buttons.isEmpty()) return;
    const auto &c = colors();
    // Both dereferences rely on actionButtonRects giving rects only while the selected row is in
    // the block.
    const auto row = *DatabaseRowOperations::indexOfRow(*m_block, *m_selectedRowId);
    const QRectF bar = buttons.first().united(buttons.last()).adjusted(-px(4), -px(2), px(4), px(2));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.border, px(1)));
    painter.setBrush(c.panelSurface);
    painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
    // At either end of the table the arrow that leads nowhere is drawn in the inactive colour;
    // runRowAction ignores it there.
    const bool canUp = row > 0;
    const bool canDown = row < m_block->rows().size() - 1;
    // The order must match RowAction, because clickAt casts a button's index to that enum.
    const AppIcon icons[] = {DbIcons::kOpenInFull, DbIcons::kArrowUp, DbIcons::kArrowDown,
                             DbIcons::kDeleteOutline};
    const QColor inks[] = {c.textPrimary, canUp ? c.textPrimary : c.navIconInactive,
                           canDown ? c.textPrimary : c.navIconInactive, c.error};
    for (int i = 0; i < 4; ++i)
        IconFonts::paint(painter, buttons[i], icons[i], inks[i], px(18));
}

// Opens a live field over a title, text or number cell. It returns false for an index outside the
// block or a column of another type, and since an open editor is ended only after those checks, a
// refused call leaves it open.
bool DatabaseTableView::beginEdit(int row, int column) {
    if (!m_block || row < 0 || row >= m_block->rows().size() || column < 0 ||
        column >= m_block->columns().size()) {
        return false;
    }
    const DbColumn &col = m_block->columns()[column];
    const DbRow &data = m_block->rows()[row];
    EditKind kind = EditKind::none;
    QString text;
    if (column == 0) {
        kind = EditKind::title;
        text = data.cachedTitle();
    } else if (col.type() == DbPropertyType::text) {
        kind = EditKind::text;
        text = DbCellPainter::plainText(col, valueIn(data, col));
    } else if (col.type() == DbPropertyType::number) {
        kind = EditKind::number;
        text = DbCellPainter::plainText(col, valueIn(data, col));
    } else {
        return false;
    }
    if (m_editor) endEdit();
    m_editKind = kind;
    m_editRowId = data.id();
    m_editColumnId = col.id();
    const TextStyle style =
        kind == EditKind::title ? theme().text.bodyMedium.withWeight(600) : theme().text.bodyMedium;
    auto *editor = DbLiveField::create(this, style, QString(),
                                       kind == EditKind::number ? Qt::AlignRight | Qt::AlignVCenter
                                                                : Qt::AlignLeft | Qt::AlignVCenter);
    editor->setObjectName(QStringLiteral("dbCellEditor"));
    editor->setText(text);
    // The filter lets the table act on Escape, Enter, Tab and the loss of focus before the field
    // handles them.
    editor->installEventFilter(this);
    m_editor = editor;
    // Each edit is reported as it is typed, so closing the field has nothing left to save.
    // textEdited is not sent for setText, so filling in the old text above reports nothing.
    connect(editor, &QLineEdit::textEdited, this, [this](const QString &value) {
        // Copied, so the callback's arguments hold even if it leads to an editor on another cell.
        const QString rowId = m_editRowId;
        const QString columnId = m_editColumnId;
        switch (m_editKind) {
        case EditKind::title:
            if (m_callbacks.renameRow) m_callbacks.renameRow(rowId, value);
            break;
        case EditKind::text:
            // Emptied text clears the cell with none instead of storing an empty string.
            if (m_callbacks.cellChanged)
                m_callbacks.cellChanged(rowId, columnId,
                                        value.isEmpty() ? std::nullopt
                                                        : std::optional(json_text::string(value)));
            break;
        case EditKind::number: {
            const auto parsed = DbNumberValue::parse(value);
            // Input that does not parse is not reported, so the last number that did stays in
            // place; blank input clears the cell.
            if (parsed.kind == DbNumberValue::ParseKind::invalid) break;
            if (m_callbacks.cellChanged)
                m_callbacks.cellChanged(rowId, columnId,
                                        parsed.kind == DbNumberValue::ParseKind::blank
                                            ? std::nullopt
                                            : std::optional(parsed.number));
            break;
        }
        case EditKind::none:
            break;
        }
    });
    // The flag lives on the field itself, so each new editor starts unedited. endEdit reads it to
    // tell a title that was typed in from one that was only opened.
    editor->setProperty("titleEdited", false);
    connect(editor, &QLineEdit::textEdited, editor, [editor] { editor->setProperty("titleEdited", true); });
    placeEditor();
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
    update();
    return true;
}

// Puts the field over its cell as the layout has it now. It does nothing when the cell is gone;
// setBlock ends the edit in that case.
void DatabaseTableView::placeEditor() {
    if (!m_editor || !m_block) return;
    const auto row = DatabaseRowOperations::indexOfRow(*m_block, m_editRowId);
    const auto column = DatabaseRowOperations::indexOfColumn(*m_block, m_editColumnId);
    if (!row || !column) return;
    const double padding = px(DbCellPainter::kCellPadding);
    const QRectF cell = cellRectOf(*row, *column).adjusted(padding, px(4), -padding, -px(4));
    DbLiveField::place(m_editor, cell.toAlignedRect());
}

// Closes the field without saving, since each edit was already reported. renameFinished is called
// last and only for a title that was typed in, when the view holds no edit state any more.
void DatabaseTableView::endEdit() {
    if (!m_editor) return;
    QLineEdit *editor = m_editor;
    const bool titleEdited = editor->property("titleEdited").toBool();
    const QString rowId = m_editRowId;
    const EditKind kind = m_editKind;
    // Cleared, and the filter taken off, before the field is removed: removal can take the focus
    // away, and that must not lead to a second endEdit.
    m_editor = nullptr;
    m_editKind = EditKind::none;
    editor->removeEventFilter(this);
    DbLiveField::remove(editor);
    update();
    if (kind == EditKind::title && titleEdited && m_callbacks.renameFinished)
        m_callbacks.renameFinished(rowId);
}

// Opens the next or previous cell that can be typed in, carrying on over the ends of rows. Past
// the first or last such cell it closes the editor.
void DatabaseTableView::editNextTextCell(bool backwards) {
    if (!m_block) return;
    const auto row = DatabaseRowOperations::indexOfRow(*m_block, m_editRowId);
    const auto column = DatabaseRowOperations::indexOfColumn(*m_block, m_editColumnId);
    if (!row || !column) return endEdit();
    const int columns = int(m_block->columns().size());
    // Must accept just the cells that beginEdit accepts; a refused one would leave the editor
    // standing on the old cell.
    const auto editable = [&](int c) {
        return c == 0 || m_block->columns()[c].type() == DbPropertyType::text ||
               m_block->columns()[c].type() == DbPropertyType::number;
    };
    // Numbers the cells row by row: with 3 columns, row 1, column 2 is 5, and the next one, 6, is
    // 6 / 3 = row 2 and 6 % 3 = column 0.
    int position = *row * columns + *column;
    const int end = int(m_block->rows().size()) * columns;
    for (position += backwards ? -1 : 1; position >= 0 && position < end; position += backwards ? -1 : 1) {
        if (editable(position % columns)) {
            beginEdit(position / columns, position % columns);
            return;
        }
    }
    endEdit();
}

bool DatabaseTableView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Escape closes the field just as Enter does and takes nothing back, because what was
            // typed has already been reported.
            if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                endEdit();
                setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                editNextTextCell(key->key() == Qt::Key_Backtab);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            auto *focus = static_cast<QFocusEvent *>(event);
            // The field's own context menu takes the focus with the popup reason and must not
            // close the field.
            if (focus->reason() != Qt::PopupFocusReason) {
                QPointer<QLineEdit> editor = m_editor;
                // Waits for the event loop, so the field is not removed inside its own event and
                // the focus has settled. The guarded pointer and the comparison skip a field that
                // has been deleted or replaced meanwhile.
                QTimer::singleShot(0, this, [this, editor] {
                    if (editor && editor == m_editor && !editor->hasFocus()) endEdit();
                });
            }
        }
    }
    return KitWidget::eventFilter(watched, event);
}

// Only the open icon of the hovered row has a tip. The row is found in content coordinates, while
// the icon's rect is tested with the widget point.
QString DatabaseTableView::toolTipAt(QPointF point) const {
    if (!m_block || isCompact()) return {};
    const QPointF content = toContent(point);
    if (content.y() < m_layout.headerHeight || content.y() >= m_layout.newRowTop) return {};
    const auto row = m_layout.rowAt(content.y());
    if (!row || m_hoveredRowId != m_block->rows()[*row].id()) return {};
    return openIconRectOf(*row).contains(point) ? m_texts.openAsPage : QString();
}

bool DatabaseTableView::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            // Ignoring the event lets Qt offer it to the parent widget, which may have a tip of
            // its own.
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return KitWidget::event(event);
}

// Uses the same padded cell as paintRows, so the clickable mark lies where it is drawn. Column 0
// is left out because it holds the title whatever its type.
QRectF DatabaseTableView::dateClearRectOf(int row, int column) const {
    if (!m_block || row < 0 || row >= m_block->rows().size() || column <= 0 ||
        column >= m_block->columns().size() || m_block->columns()[column].type() != DbPropertyType::date)
        return {};
    const double padding = px(DbCellPainter::kCellPadding);
    const DbCellPainter cells(theme(), scale(), fontFor(theme().text.bodyMedium), l10n()->localeName());
    return cells.dateClearRect(cellRectOf(row, column).adjusted(padding, 0, -padding, 0),
                               valueIn(m_block->rows()[row], m_block->columns()[column]));
}

DatabaseTableView::CellPart DatabaseTableView::cellPartAt(int row, int column, QPointF point) const {
    if (column == 0) {
        // The open icon is drawn, and takes clicks, only on the hovered row.
        const bool shown = !isCompact() && m_hoveredRowId == m_block->rows()[row].id();
        return shown && openIconRectOf(row).contains(point) ? CellPart::openIcon : CellPart::whole;
    }
    const QRectF clear = dateClearRectOf(row, column);
    // The mark takes clicks 4 px beyond its edges. The empty check is needed because an empty rect
    // grown this way would become a live area of 8 by 8 px.
    return !clear.isEmpty() && clear.adjusted(-px(4), -px(4), px(4), px(4)).contains(point)
               ? CellPart::dateClear
               : CellPart::whole;
}

// Runs what a click on a cell means for its type. The indexes must lie within the block; clickAt
// takes them from the layout.
void DatabaseTableView::activateCell(int row, int column, CellPart part) {
    const DbRow &data = m_block->rows()[row];
    const DbColumn &col = m_block->columns()[column];
    const QString rowId = data.id();
    if (column == 0) {
        if (part == CellPart::openIcon) {
            if (m_callbacks.openRow) m_callbacks.openRow(rowId);
            return;
        }
        beginEdit(row, column);
        return;
    }
    switch (col.type()) {
    case DbPropertyType::text:
    case DbPropertyType::number:
        beginEdit(row, column);
        break;
    case DbPropertyType::select:
    case DbPropertyType::multiSelect:
        if (m_callbacks.editOptions) m_callbacks.editOptions(rowId, col.id());
        break;
    case DbPropertyType::date:
        if (part == CellPart::dateClear) {
            if (m_callbacks.cellChanged) m_callbacks.cellChanged(rowId, col.id(), std::nullopt);
        } else if (m_callbacks.pickDate) {
            m_callbacks.pickDate(rowId, col.id());
        }
        break;
    case DbPropertyType::checkbox: {
        const Json *value = valueIn(data, col);
        // A missing value, or one that is not a boolean, counts as unchecked.
        const bool checked = value && value->is_boolean() && value->get<bool>();
        // Unchecking clears the cell instead of storing false: true becomes none, and anything
        // else becomes true.
        if (m_callbacks.cellChanged)
            m_callbacks.cellChanged(rowId, col.id(), checked ? std::nullopt : std::optional<Json>(true));
        break;
    }
    }
}

void DatabaseTableView::mousePressEvent(QMouseEvent *event) {
    // Cleared first, so a press that returns early leaves no older target for its release to
    // match.
    m_pressTarget.clear();
    if (!m_block || event->button() != Qt::LeftButton) return KitWidget::mousePressEvent(event);
    const QPointF point = event->position();
    const QPointF content = toContent(point);
    m_pressPoint = point;
    if (m_editor) endEdit();
    // A drag starts where the button goes down; everything else waits for the click.
    if (content.y() < m_layout.headerHeight && !actionButtonAt(point)) {
        // The strip is part of the column's own header cell, so it is tested before the click
        // target; otherwise a press there would count as a click that opens the column menu.
        if (const auto strip = m_layout.resizeStripAt(content.x())) {
            m_resizingColumnId = m_block->columns()[*strip].id();
            m_resizeLastX = point.x();
            return;
        }
    }
    const QString target = clickTargetAt(point);
    // A handle press stores no click target: the release tells a drag from a click by whether a
    // row was picked up.
    if (target == u"handle") {
        m_pressedOnHandle = true;
        return;
    }
    m_pressTarget = target;
}

std::optional<int> DatabaseTableView::actionButtonAt(QPointF point) const {
    const auto buttons = actionButtonRects();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i].contains(point)) return i;
    }
    return std::nullopt;
}

// What a click at the point acts on, named so that a press and its release can be compared.
QString DatabaseTableView::clickTargetAt(QPointF point) const {
    // Outside the widget there is no target, so carrying a press out of the table and letting go
    // cancels it.
    if (!m_block || !QRectF(rect()).contains(point)) return {};
    const QPointF content = toContent(point);
    // Tested first, because the action bar floats above the header and the rows.
    if (const auto button = actionButtonAt(point))
        return QStringLiteral("action:") + QString::number(*button);
    if (content.y() < m_layout.headerHeight) {
        // Columns by their ids: a column deleted elsewhere before the release is no click on the
        // one that moved into its place.
        if (const auto column = m_layout.columnAt(content.x()))
            return QStringLiteral("column:") + m_block->columns()[*column].id();
        return addPropertyRect().contains(point) ? QStringLiteral("add column") : QString();
    }
    if (content.y() >= m_layout.newRowTop) return QStringLiteral("new row");
    const auto row = m_layout.rowAt(content.y());
    if (!row) return {};
    const QString rowId = m_block->rows()[*row].id();
    if (isCompact()) {
        // On a compact window an unselected row is a single target, so a tap may end on another
        // cell of it and still select it.
        if (m_selectedRowId != rowId) return QStringLiteral("select:") + rowId;
    } else if (m_hoveredRowId == rowId) {
        if (handleRectOf(*row).contains(point)) return QStringLiteral("handle");
        if (insertRectOf(*row).contains(point)) return QStringLiteral("insert:") + rowId;
    }
    // A cell's clear mark and open icon are controls of their own: a press carried between one
    // of them and the rest of the cell is no click.
    if (const auto column = m_layout.columnAt(content.x())) {
        return QStringLiteral("cell:") + rowId + QLatin1Char(':') + m_block->columns()[*column].id() +
               QLatin1Char(':') + QString::number(int(cellPartAt(*row, *column, point)));
    }
    return {};
}

// Acts on a click whose press and release have named the same target. The tests must keep the
// order used in clickTargetAt, or a click would do something other than what was matched.
void DatabaseTableView::clickAt(QPointF point, QPoint globalPoint) {
    const QPointF content = toContent(point);
    if (const auto button = actionButtonAt(point)) return runRowAction(RowAction(*button));
    if (content.y() < m_layout.headerHeight) {
        if (const auto column = m_layout.columnAt(content.x())) {
            if (m_callbacks.openColumnMenu)
                m_callbacks.openColumnMenu(m_block->columns()[*column].id(), globalPoint);
            return;
        }
        if (addPropertyRect().contains(point) && m_callbacks.addColumn) m_callbacks.addColumn();
        return;
    }
    if (content.y() >= m_layout.newRowTop) {
        if (m_callbacks.addRow) m_callbacks.addRow();
        return;
    }
    const auto row = m_layout.rowAt(content.y());
    if (!row) return;
    const QString rowId = m_block->rows()[*row].id();
    if (isCompact()) {
        if (m_selectedRowId != rowId) {
            // The first tap only selects; the cells of an unselected row take no input.
            m_selectedRowId = rowId;
            update();
            return;
        }
    } else if (m_hoveredRowId == rowId && insertRectOf(*row).contains(point)) {
        if (m_callbacks.insertRowBelow) m_callbacks.insertRowBelow(rowId);
        return;
    }
    if (const auto column = m_layout.columnAt(content.x()))
        activateCell(*row, *column, cellPartAt(*row, *column, point));
}

// Serves a column resize first, then a row drag, then plain hovering; the first two return before
// the hover and the cursor are touched.
void DatabaseTableView::mouseMoveEvent(QMouseEvent *event) {
    if (!m_block) return;
    const QPointF point = event->position();
    const QPointF content = toContent(point);
    if (m_resizingColumnId) {
        // Reports the change since the last move in logical pixels: 10 pixels at scale 1.25 are 8.
        // The view sets no width itself.
        const double delta = (point.x() - m_resizeLastX) / scale();
        m_resizeLastX = point.x();
        if (m_callbacks.resizeColumn) m_callbacks.resizeColumn(*m_resizingColumnId, delta);
        return;
    }
    if (m_pressedOnHandle && (event->buttons() & Qt::LeftButton)) {
        if (!m_draggedRowId && (point - m_pressPoint).manhattanLength() > 0) {
            // The handle takes presses only on the hovered row, so that is the row to pick up; a
            // movement of one pixel is enough.
            m_draggedRowId = m_hoveredRowId;
            if (m_draggedRowId) {
                m_feedback = DragFeedbackOverlay::show(this, rowFeedback(*m_draggedRowId), QPoint(0, 0));
                // Escape must reach the view that holds the drag.
                setFocus(Qt::MouseFocusReason);
            }
        }
        if (m_draggedRowId) {
            dragRowTo(point);
            // Keep the row under the pointer in sight while it nears the page's edge.
            m_autoScroll->follow(point);
            return;
        }
    }
    // Hover stands still during a drag, so the gutter stays with the row that was picked up.
    if (!isCompact() && !m_draggedRowId) {
        std::optional<QString> hovered;
        if (content.y() >= m_layout.headerHeight && content.y() < m_layout.newRowTop) {
            if (const auto row = m_layout.rowAt(content.y())) hovered = m_block->rows()[*row].id();
        }
        setHoveredRow(hovered);
    }
    if (content.y() < m_layout.headerHeight && m_layout.resizeStripAt(content.x())) {
        setCursor(Qt::SizeHorCursor);
    } else {
        unsetCursor();
    }
}

void DatabaseTableView::mouseReleaseEvent(QMouseEvent *event) {
    // Only the left button's release ends what its press began.
    if (event->button() != Qt::LeftButton) return KitWidget::mouseReleaseEvent(event);
    if (m_resizingColumnId) {
        m_resizingColumnId.reset();
        if (m_callbacks.resizeEnd) m_callbacks.resizeEnd();
        return;
    }
    if (m_pressedOnHandle) {
        // endRowDrag clears both values, so they are copied first; the callback then runs with the
        // drag already over.
        const auto dragged = m_draggedRowId;
        const auto drop = m_dropIndex;
        endRowDrag();
        if (dragged) {
            // Without a drop index the pointer was outside the table, and the order stays.
            if (drop && m_callbacks.reorderRow) m_callbacks.reorderRow(*dragged, *drop);
        } else if (m_hoveredRowId && m_callbacks.showRowMenu) {
            const auto row = DatabaseRowOperations::indexOfRow(*m_block, *m_hoveredRowId);
            if (row && handleRectOf(*row).contains(event->position()))
                m_callbacks.showRowMenu(*m_hoveredRowId,
                                        mapToGlobal(handleRectOf(*row).bottomLeft()).toPoint());
        }
        return;
    }
    // Taken and cleared in one step, so a target counts for one release only.
    const QString target = std::exchange(m_pressTarget, QString());
    if (m_block && !target.isEmpty() && clickTargetAt(event->position()) == target) {
        return clickAt(event->position(), event->globalPosition().toPoint());
    }
    KitWidget::mouseReleaseEvent(event);
}

void DatabaseTableView::leaveEvent(QEvent *event) {
    // A drag may well carry the pointer out of the table, and its hovered row has to stay until
    // the release.
    if (!m_draggedRowId) setHoveredRow(std::nullopt);
    KitWidget::leaveEvent(event);
}

// Handles sideways scrolling only: a horizontal wheel, or a vertical one with Shift. Anything
// else, or a table that fits its width, is ignored so that the page around it can scroll.
void DatabaseTableView::wheelEvent(QWheelEvent *event) {
    const QPoint delta = event->angleDelta();
    const int sideways =
        delta.x() != 0 ? delta.x() : (event->modifiers() & Qt::ShiftModifier ? delta.y() : 0);
    if (sideways == 0 || m_layout.totalWidth <= width()) {
        event->ignore();
        return;
    }
    // One wheel notch is 120 and moves the table 48 px; a delta of -120 scrolls it to the right.
    setScrollX(m_scrollX - sideways / 120.0 * px(48));
    event->accept();
}

void DatabaseTableView::dragRowTo(QPointF point) {
    m_dragPoint = point;
    // The pointer holds the label's top-left corner; the label stays over the handle's column.
    if (m_feedback) m_feedback->moveTo(mapToGlobal(QPointF(m_pressPoint.x(), point.y())).toPoint());
    // Outside the table there is no drop index, so paintEvent draws no marker and a release moves
    // nothing.
    m_dropIndex = rect().contains(point.toPoint())
                      ? std::optional<int>(m_layout.insertIndexAt(toContent(point).y()))
                      : std::nullopt;
    update();
}

// Ends a handle press, dragged or not, without any callback. A caller that means to drop the row
// must read the dragged id and the drop index first.
void DatabaseTableView::endRowDrag() {
    m_autoScroll->stop();
    if (m_feedback) m_feedback->finish();
    m_pressedOnHandle = false;
    m_draggedRowId.reset();
    m_dropIndex.reset();
    update();
}

void DatabaseTableView::setPageScroller(std::optional<DbPageScroller> page) {
    m_autoScroll->setPage(std::move(page));
}

bool DatabaseTableView::isPageAutoScrolling() const {
    return m_autoScroll->isRunning();
}

// Runs an action bar button or its key for the selected row. The row's index is looked up anew,
// since the block may have changed since the selection.
void DatabaseTableView::runRowAction(RowAction action) {
    if (!m_block || !m_selectedRowId) return;
    const auto found = DatabaseRowOperations::indexOfRow(*m_block, *m_selectedRowId);
    if (!found) return;
    const QString rowId = *m_selectedRowId;
    const int row = *found;
    switch (action) {
    case RowAction::open:
        if (m_callbacks.openRow) m_callbacks.openRow(rowId);
        break;
    case RowAction::moveUp:
        // reorderRow takes an insert index counted with the row still in its place: moving row 2
        // up means inserting before row 1.
        if (row > 0 && m_callbacks.reorderRow) m_callbacks.reorderRow(rowId, row - 1);
        break;
    case RowAction::moveDown:
        // Row 1 moving down goes before row 3, hence 1 + 2; index 2 is the gap right under the row
        // itself and would leave it where it is.
        if (row < m_block->rows().size() - 1 && m_callbacks.reorderRow)
            m_callbacks.reorderRow(rowId, row + 2);
        break;
    case RowAction::remove:
        // The selection is dropped before the callback, so no action bar is left for a row about
        // to go.
        m_selectedRowId.reset();
        update();
        if (m_callbacks.deleteRow) m_callbacks.deleteRow(rowId);
        break;
    }
}

// Handles the keys for rows on compact windows and returns true when it used the key; any other
// key goes on to the base class.
bool DatabaseTableView::rowActionKey(QKeyEvent *event) {
    if (!isCompact() || !m_block || m_block->rows().isEmpty()) return false;
    // Enter and the arrows on the number pad carry the keypad modifier, which must not make them
    // count as modified keys.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool vertical = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    const bool up = event->key() == Qt::Key_Up;
    if (vertical && mods == Qt::NoModifier) {
        // The arrows walk the selection through the rows, from an end when none is selected.
        const int count = int(m_block->rows().size());
        const auto current =
            m_selectedRowId ? DatabaseRowOperations::indexOfRow(*m_block, *m_selectedRowId) : std::nullopt;
        // With 5 rows and none selected, Down picks row 0 and Up picks row 4; from row 4, Down
        // stays there.
        const int next = current ? std::clamp(*current + (up ? -1 : 1), 0, count - 1) : (up ? count - 1 : 0);
        m_selectedRowId = m_block->rows()[next].id();
        update();
        return true;
    }
    if (!m_selectedRowId) return false;
    // The action bar's buttons: Enter opens, Alt+Shift with an arrow moves, Delete deletes.
    if (vertical && mods == (Qt::AltModifier | Qt::ShiftModifier)) {
        runRowAction(up ? RowAction::moveUp : RowAction::moveDown);
        return true;
    }
    if (mods != Qt::NoModifier) return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runRowAction(RowAction::open);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        runRowAction(RowAction::remove);
        return true;
    default:
        return false;
    }
}

void DatabaseTableView::keyPressEvent(QKeyEvent *event) {
    // Escape drops the row nowhere: the order stays, the release that follows does nothing.
    if (event->key() == Qt::Key_Escape && m_pressedOnHandle) {
        endRowDrag();
        return;
    }
    // Comes after the drag's check, so the first Escape ends a drag and a second one clears the
    // selection.
    if (event->key() == Qt::Key_Escape && m_selectedRowId) {
        m_selectedRowId.reset();
        update();
        return;
    }
    if (rowActionKey(event)) return;
    KitWidget::keyPressEvent(event);
}

// The dragged row's label: handle and title on a dark pill.
QPixmap DatabaseTableView::rowFeedback(const QString &rowId) const {
    // A row that is not in the block is labelled like one without a title.
    const auto row = DatabaseRowOperations::indexOfRow(*m_block, rowId);
    const QString cached = row ? m_block->rows()[*row].cachedTitle() : QString();
    const QString title = cached.isEmpty() ? m_texts.untitled : cached;
    const auto &c = colors();
    QFont font = fontFor(theme().text.bodySmall);
    // The 40 px hold the handle and the margins; the cap of 260 px makes long titles end in an
    // ellipsis.
    const double w = QFontMetricsF(font).horizontalAdvance(title) + px(40);
    const QRectF label(0, 0, std::min(w, px(260)), px(28));
    QPixmap image = DragFeedbackOverlay::blankImage(this, label.size());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The light theme swaps its text and surface colours to get a dark pill; the dark theme uses
    // its raised surface.
    QColor fill = theme().isDark ? c.raisedSurface : c.textPrimary;
    fill.setAlphaF(0.92);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(label, px(6), px(6));
    const QColor ink = theme().isDark ? c.textPrimary : c.surface;
    IconFonts::paint(painter, QRectF(label.left() + px(4), label.top(), px(16), label.height()),
                     DbIcons::kDragIndicator, ink, px(14));
    painter.setFont(font);
    painter.setPen(ink);
    // The text keeps 24 px clear on the left and 8 px on the right, the same 32 px that are taken
    // off for the ellipsis.
    painter.drawText(label.adjusted(px(24), 0, -px(8), 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(font).elidedText(title, Qt::ElideRight, label.width() - px(32)));
    return image;
}
