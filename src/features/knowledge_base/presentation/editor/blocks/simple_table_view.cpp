/*
 * Lays out, paints and edits a table whose columns may run wider than the widget. The table itself
 * lives in m_state; relayout derives m_geometry from it, and painting, hit testing and the cell
 * rectangles read that geometry, shifted by m_scrollX. So a change to m_state's rows, columns or
 * widths has to be followed by relayout before a place is looked up again. One text field floats
 * over the edited cell and writes each edit into m_state, which emits changed. Line drags and
 * resizes run from mousePressEvent through m_press to the release, and setBlock or Escape can end
 * them earlier.
 */
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"

#include "app/theme/fade_level.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "features/knowledge_base/presentation/editor/tools/formatting_toolbar.h"
#include "shared/utils/hairline.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/drag_feedback_overlay.h"
#include "shared/widgets/scroll/sideways_scroll_bar.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "shared/widgets/window_geometry_watch.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Unscaled lengths, which the layout passes through px(). A cell of one line is 16 * 1.4 + 2 * 8 =
// 38.4 high.
constexpr double kCellPadX = 12;
constexpr double kCellPadY = 8;
constexpr double kTextSize = 16;
constexpr double kLineHeight = 1.4;
constexpr double kBelow = 12;
constexpr double kDragThreshold = 4;
constexpr double kCaretHeight = 16;
constexpr double kWheelStep = 48;
} // namespace

// The block must not be null, as it is dereferenced at once. The callback captures this before the
// view is fully built, which works because SimpleTableState's constructor just copies the block
// and reports nothing.
SimpleTableView::SimpleTableView(std::shared_ptr<const TableBlock> block, QWidget *parent)
    : KitWidget(parent), m_state(*block, [this](std::shared_ptr<const TableBlock> table, bool structural) {
          emit changed(std::move(table), structural);
      }) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    // Lines wider than the block run on out of sight; the bar in the space under the table tells
    // so while it moves and takes the pointer's drag.
    m_scrollBar = new SidewaysScrollBar(this);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) { setScrollX(value); });
    // Needs m_scrollBar to exist. It also fills m_geometry, whose lists paintEvent reads with
    // first() and last() and so must not find empty.
    relayout();
    // The window's width decides the handles and bars, and the window may change without the table.
    connect(new WindowGeometryWatch(*this), &WindowGeometryWatch::changed, this, [this] {
        // tableLeft is above 0 only if the last layout was a wide one, so it serves as the
        // remembered state: a window resized without crossing the limit causes no new layout here.
        if (isWide() != (m_geometry.tableLeft > 0)) relayout();
    });
}

SimpleTableView::~SimpleTableView() {
    // The window watch goes first: the teardown's events must not reach a table half destroyed.
    qDeleteAll(findChildren<WindowGeometryWatch *>(Qt::FindDirectChildrenOnly));
}

bool SimpleTableView::isWide() const {
    const QWidget *top = window();
    return top && top->width() >= px(kWideWindow);
}

QFont SimpleTableView::cellFont(bool header) const {
    return fontFor(theme().text.bodyLarge.withSize(kTextSize).withWeight(header ? 600 : 400));
}

// The key joins text, width to two decimals and weight. The font and the line height are not in
// it, so environmentChanged empties the cache. Past 20,000 entries the whole cache is dropped, and
// the cells are measured again as the next layouts ask for them.
double SimpleTableView::measureCell(const QString &text, double width, bool header) const {
    // Typing relays the table out per key; only the edited cell's text is new to the cache.
    const QString key = text + QChar(0x1F) + QString::number(width, 'f', 2) + (header ? u'h' : u'n');
    if (const auto it = m_measured.constFind(key); it != m_measured.constEnd()) return *it;
    const double height = measureUncached(text, width, header);
    if (m_measured.size() > 20'000) m_measured.clear();
    m_measured.insert(key, height);
    return height;
}

double SimpleTableView::measureUncached(const QString &text, double width, bool header) const {
    const QFont font = cellFont(header);
    const double line = px(kTextSize * kLineHeight);
    const double available = std::max(1.0, width - px(2 * kCellPadX));
    int lines = 0;
    // Each paragraph wraps on its own; an empty one still takes a line.
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        while (true) {
            QTextLine textLine = layout.createLine();
            if (!textLine.isValid()) break;
            textLine.setLineWidth(available);
            ++count;
        }
        layout.endLayout();
        lines += std::max(1, count);
    }
    // Only the number of lines counts: the height comes from the fixed 1.4 line height, not from
    // the font's own metrics. Three lines give 3 * 22.4 + 16 = 83.2 at scale 1.
    return lines * line + px(2 * kCellPadY);
}

// Rebuilds all positions from m_state, in coordinates before scrolling. columnLefts and rowTops
// each end with one extra entry, the table's far edge, so line i spans entry i to i + 1. With
// columns of 120 and 200, no handles and scale 1, columnLefts is 0, 120, 320.
void SimpleTableView::relayout() {
    const bool wide = isWide();
    Geometry g;
    g.tableLeft = wide ? px(kHandle) : 0;
    g.tableTop = px(kDeleteBox) + (wide ? px(kHandle) : 0);
    double x = g.tableLeft;
    for (int c = 0; c < m_state.columnCount(); ++c) {
        g.columnLefts.append(x);
        x += px(m_state.columnWidth(c));
    }
    g.columnLefts.append(x);
    double y = g.tableTop;
    for (int r = 0; r < m_state.rowCount(); ++r) {
        g.rowTops.append(y);
        double tallest = px(kTextSize * kLineHeight + 2 * kCellPadY);
        for (int c = 0; c < m_state.columnCount(); ++c) {
            QString text = m_state.text(r, c);
            tallest =
                std::max(tallest, measureCell(text, px(m_state.columnWidth(c)), m_state.isHeader(r, c)));
        }
        y += tallest;
    }
    g.rowTops.append(y);
    double bottom = y;
    if (wide) bottom += px(kBarGap + kBar);
    g.total = bottom + px(kBelow);
    // True for a shrinking table too. The + 1 on both sides is there because qFuzzyCompare
    // compares relatively and is of no use near 0.
    const bool grew = !qFuzzyCompare(g.total + 1, m_geometry.total + 1);
    // Stored before the calls below, since maxScrollX and placeEditor read m_geometry. The clamp
    // then comes before placing, so field and bar are not put at an offset a narrower table no
    // longer has.
    m_geometry = g;
    if (grew) updateGeometry();
    m_scrollX = std::clamp(m_scrollX, 0.0, maxScrollX());
    placeEditor();
    syncScrollBar();
    update();
}

QScrollBar *SimpleTableView::scrollBar() const {
    return m_scrollBar;
}

void SimpleTableView::syncScrollBar() {
    m_scrollBar->follow(maxScrollX(), m_scrollX, width(), ipx(kWheelStep));
    m_scrollBar->placeAlongBottomOf(rect());
}

double SimpleTableView::maxScrollX() const {
    if (m_geometry.columnLefts.isEmpty()) return 0;
    const double content = m_geometry.columnLefts.last() + (isWide() ? px(kBarGap + kBar) : 0);
    return std::max(0.0, content - width());
}

void SimpleTableView::setScrollX(double x) {
    x = std::clamp(x, 0.0, maxScrollX());
    // An unchanged offset stops here. The bar's valueChanged leads into this method and
    // syncScrollBar updates the bar in turn, so an echo of the same value must not go round again.
    if (qFuzzyCompare(x + 1, m_scrollX + 1)) return;
    m_scrollX = x;
    placeEditor();
    syncScrollBar();
    // The lines moved under a resting pointer.
    if (!m_press && underMouse()) hoverAt(mapFromGlobal(QCursor::pos()));
    update();
}

// Both edges are widget coordinates, already shifted by the scroll. In a view 500 wide, a span
// from 520 to 700 adds 200 to the offset and then ends at the right edge. A span as wide as the
// view or wider is aligned by its left edge, so its start is what shows.
void SimpleTableView::revealX(double left, double right) {
    double x = m_scrollX;
    if (right - left >= width() || left < 0) {
        x += left;
    } else if (right > width()) {
        x += right - width();
    }
    setScrollX(x);
}

void SimpleTableView::revealCaret() {
    // While text is being replaced the field may still sit on its former cell, so a caret move
    // then says nothing about where to scroll; focusCell calls this again once the field is
    // placed.
    if (m_applying || !m_editor || !m_field || !m_field->isVisible()) return;
    const QRect caret = m_editor->cursorRect();
    const double x = m_editor->viewport()->mapTo(this, caret.topLeft()).x();
    // A little of the text around the caret comes along, as far as the cell's padding.
    revealX(x - px(kCellPadX), x + px(kCellPadX));
}

void SimpleTableView::wheelEvent(QWheelEvent *event) {
    // Only sideways turns are the table's; upright ones, a trackpad's mostly upright pans
    // included, scroll the page around it.
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool pixels = !event->pixelDelta().isNull();
    // Pixel deltas are followed one to one; without them the angle counts, where a wheel notch of
    // 120 becomes 48 at scale 1. Shift turns an upright step sideways unless the sideways part is
    // already the larger one.
    const QPoint d = pixels ? event->pixelDelta() : event->angleDelta();
    double sideways = std::abs(d.x()) > std::abs(d.y()) ? d.x() : (shift ? d.y() : 0);
    if (!pixels) sideways = sideways / 120.0 * px(kWheelStep);
    // Ignoring hands the event to the parent, so the page can scroll when the turn is upright or
    // the whole table fits.
    if (sideways == 0 || maxScrollX() <= 0) {
        event->ignore();
        return;
    }
    setScrollX(m_scrollX - sideways);
    // A column dragged onto one scrolled into reach.
    updateDropTarget();
    event->accept();
}

// The width is ignored: columns carry their own widths, so the wrapping, and with it the height,
// does not depend on how wide the block is.
int SimpleTableView::heightForWidth(int) const {
    return int(std::ceil(m_geometry.total));
}

QSize SimpleTableView::sizeHint() const {
    const double right = m_geometry.columnLefts.isEmpty() ? 0 : m_geometry.columnLefts.last();
    return {int(std::ceil(right + px(kBarGap + kBar))), heightForWidth(0)};
}

void SimpleTableView::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    relayout();
}

void SimpleTableView::environmentChanged() {
    KitWidget::environmentChanged();
    // Has to come before the relayout below, which would otherwise reuse heights measured with the
    // old fonts.
    m_measured.clear();
    if (m_field) {
        QPalette palette = m_editor->palette();
        palette.setColor(QPalette::Text, colors().textPrimary);
        m_editor->setPalette(palette);
        auto caret = m_field->caret()->options();
        caret.color = colors().textPrimary;
        m_field->caret()->setOptions(caret);
    }
    relayout();
}

// Empty for a cell outside the table. The + 1 lookups rely on m_geometry having been laid out for
// the current row and column counts.
QRectF SimpleTableView::cellRect(Cell cell) const {
    if (!m_state.contains(cell)) return {};
    const auto &g = m_geometry;
    return QRectF(QPointF(g.columnLefts[cell.column] - m_scrollX, g.rowTops[cell.row]),
                  QPointF(g.columnLefts[cell.column + 1] - m_scrollX, g.rowTops[cell.row + 1]));
}

// The handle is as tall as its row and scrolls sideways with the table. In a narrow window the
// rectangle is empty, and an empty one contains no point, so rowHandleAt needs no check of its
// own.
QRectF SimpleTableView::rowHandleRect(int row) const {
    if (!isWide() || row < 0 || row >= m_state.rowCount()) return {};
    return QRectF(-m_scrollX, m_geometry.rowTops[row], px(kHandle),
                  m_geometry.rowTops[row + 1] - m_geometry.rowTops[row]);
}

QRectF SimpleTableView::columnHandleRect(int column) const {
    if (!isWide() || column < 0 || column >= m_state.columnCount()) return {};
    return QRectF(m_geometry.columnLefts[column] - m_scrollX, px(kDeleteBox),
                  m_geometry.columnLefts[column + 1] - m_geometry.columnLefts[column], px(kHandle));
}

QRectF SimpleTableView::addRowBarRect() const {
    if (!isWide()) return {};
    return QRectF(-m_scrollX, m_geometry.rowTops.last() + px(kBarGap), m_geometry.columnLefts.last(),
                  px(kBar));
}

QRectF SimpleTableView::addColumnBarRect() const {
    if (!isWide()) return {};
    return QRectF(m_geometry.columnLefts.last() + px(kBarGap) - m_scrollX, m_geometry.tableTop, px(kBar),
                  px(44) * m_state.rowCount());
}

QRectF SimpleTableView::deleteButtonRect() const {
    // At the block's right edge above the scrolling lines, so it stays put while they scroll.
    return QRectF(width() - px(kDeleteBox), 0, px(kDeleteBox), px(kDeleteBox));
}

std::optional<SimpleTableView::Cell> SimpleTableView::cellAt(QPointF p) const {
    const auto &g = m_geometry;
    p.rx() += m_scrollX;
    if (g.columnLefts.size() < 2 || g.rowTops.size() < 2) return std::nullopt;
    if (p.x() < g.columnLefts.first() || p.x() >= g.columnLefts.last() || p.y() < g.rowTops.first() ||
        p.y() >= g.rowTops.last())
        return std::nullopt;
    // upper_bound finds the first edge beyond the point, and the line before that edge holds the
    // point. With edges 0, 120, 320 an x of 120 gives 2 - 1 = 1: a shared edge belongs to the
    // following cell. The range check above keeps both indices valid.
    const int column =
        int(std::upper_bound(g.columnLefts.begin(), g.columnLefts.end(), p.x()) - g.columnLefts.begin()) - 1;
    const int row = int(std::upper_bound(g.rowTops.begin(), g.rowTops.end(), p.y()) - g.rowTops.begin()) - 1;
    return Cell{row, column};
}

std::optional<int> SimpleTableView::rowHandleAt(QPointF p) const {
    for (int r = 0; r < m_state.rowCount(); ++r) {
        if (rowHandleRect(r).contains(p)) return r;
    }
    return std::nullopt;
}

std::optional<int> SimpleTableView::columnHandleAt(QPointF p) const {
    for (int c = 0; c < m_state.columnCount(); ++c) {
        if (columnHandleRect(c).contains(p)) return c;
    }
    return std::nullopt;
}

// Each strip is centred on a column's right edge, so half of it lies over that column's handle and
// half beyond it. That overlap is why mousePressEvent tests the strip before the handles.
std::optional<int> SimpleTableView::resizeStripAt(QPointF p) const {
    if (!isWide()) return std::nullopt;
    for (int c = 0; c < m_state.columnCount(); ++c) {
        const QRectF handle = columnHandleRect(c);
        const QRectF strip(handle.right() - px(kResizeStrip / 2), handle.top(), px(kResizeStrip),
                           handle.height());
        if (strip.contains(p)) return c;
    }
    return std::nullopt;
}

std::optional<std::pair<SimpleTableView::Axis, int>> SimpleTableView::dragged() const {
    if (!m_press || !m_press->dragging || m_press->resize) return std::nullopt;
    return std::pair{m_press->axis, m_press->index};
}

void SimpleTableView::setBlock(std::shared_ptr<const TableBlock> block) {
    // Every change comes back as the new input; laying the same table out again per key is waste.
    if (m_state.holds(*block)) return;
    // Lines are known by their place only: a press, a line drag or a resize running while the
    // table changes under it (an undo, another device) could act on another line, so it ends
    // here and its release does nothing.
    if (m_press) {
        // endDrag has to run before setInput: it may call hoverAt, which walks m_state's lines
        // over m_geometry, and the two still agree here.
        endDrag();
        m_pressCancelled = true;
    }
    const bool reshaped = m_state.setInput(*block);
    // With another shape the edited place may name another cell or none, so editing ends instead
    // of carrying on there.
    if (reshaped) {
        closeEditor();
    } else if (m_editor && m_edited && m_state.contains(*m_edited)) {
        const QString text = m_state.text(m_edited->row, m_edited->column);
        // An undone header switch changes the cell's weight: same text and caret, other field.
        const bool refont = m_state.isHeader(m_edited->row, m_edited->column) != m_fieldHeader;
        if (refont) {
            const QTextCursor cursor = m_editor->textCursor();
            showField(!m_fieldHeader, false, text, cursor.anchor(), cursor.position());
        } else if (m_editor->toPlainText() != text) {
            QTextCursor cursor = m_editor->textCursor();
            const int anchor = cursor.anchor();
            const int position = cursor.position();
            // Keeps the replacement from coming back through onEditorText as a user's edit and
            // being written into m_state.
            m_applying = true;
            m_editor->setPlainText(text);
            m_applying = false;
            QTextCursor restored(m_editor->document());
            // The old selection is cut to the new length: an anchor at 3 and a caret at 9 become 3
            // and 5 in a text of 5.
            restored.setPosition(std::clamp(anchor, 0, int(text.size())));
            restored.setPosition(std::clamp(position, 0, int(text.size())), QTextCursor::KeepAnchor);
            m_editor->setTextCursor(restored);
        }
    }
    relayout();
}

// Builds a field for the asked weight unless the present one has it. The earlier field is not
// deleted here; showField keeps hold of it and disposes of it after the focus has moved.
void SimpleTableView::useField(bool header) {
    if (m_field && m_fieldHeader == header) return;
    {
        auto *edit = new QPlainTextEdit;
        edit->setFrameShape(QFrame::NoFrame);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setTabChangesFocus(false);
        edit->document()->setDocumentMargin(0);
        edit->setStyleSheet(
            QStringLiteral("QPlainTextEdit { background: transparent; border: none; padding: 0; }"));
        edit->installEventFilter(this);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
            // An old editor lives on until its deferred deletion and may still send signals;
            // comparing with m_editor drops these. It also drops what the new editor sends while
            // it is being set up, as m_editor is assigned last.
            if (edit == m_editor) onEditorText();
        });
        connect(edit, &QPlainTextEdit::cursorPositionChanged, this, [this, edit] {
            if (edit != m_editor) return;
            revealCaret();
            update();
        });
        // The field sets the glyphs the painted cell drew; the caret is the application's.
        const TextStyle style = theme()
                                    .text.bodyLarge.withSize(kTextSize)
                                    .withWeight(header ? 600 : 400)
                                    .withColor(colors().textPrimary);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, colors().textPrimary);
        edit->setPalette(palette);
        m_field = new SqueezeCaretField(
            edit, {.style = style, .caretColor = colors().textPrimary, .caretHeight = kCaretHeight}, this);
        m_field->hide();
        m_fieldHeader = header;
        m_editor = edit;
    }
}

// Fills and places the field before showing it, so that it does not appear with another cell's
// text. The anchor and position are clamped, so a caller may pass places from a longer text.
// Without `focus`, the keyboard goes to the field only if the previous editor had it.
void SimpleTableView::showField(bool header, bool focus, const QString &text, int anchor, int position) {
    QPointer<SqueezeCaretField> previous = m_field;
    const bool hadFocus = m_editor && m_editor->hasFocus();
    useField(header);
    // Text and caret first: the caret starts blinking with the focus, not solid as after typing.
    const int length = int(text.size());
    // Covers the cursor moves as well as the text: both onEditorText and revealCaret return at
    // once while it is set.
    m_applying = true;
    m_editor->setPlainText(text);
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(std::clamp(anchor, 0, length));
    cursor.setPosition(std::clamp(position, 0, length), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_applying = false;
    placeEditor();
    m_field->show();
    if (focus || hadFocus) m_editor->setFocus(Qt::OtherFocusReason);
    // The other weight's field goes once the focus has left it; it may be in its own key event.
    if (previous && previous != m_field) {
        // Hidden after the focus has moved, because Qt passes the focus on from a focused widget
        // that gets hidden, possibly to an unrelated one.
        previous->hide();
        previous->deleteLater();
    }
}

void SimpleTableView::focusCell(Cell cell) {
    if (!m_state.contains(cell)) return;
    // Set first, because showField places the field by m_edited.
    m_edited = cell;
    const QString text = m_state.text(cell.row, cell.column);
    showField(m_state.isHeader(cell.row, cell.column), true, text, int(text.size()), int(text.size()));
    // The row handle comes along with the first column.
    const QRectF rect = cellRect(cell);
    // First the whole cell is brought in, then the caret: in a cell wider than the view the first
    // call shows the cell's start, while the caret sits at the end of the text.
    revealX(rect.left() - (cell.column == 0 ? m_geometry.tableLeft : 0), rect.right());
    revealCaret();
    update();
}

// Nothing is stored here, since onEditorText has put each edit into m_state already. The field
// stays, hidden, for the next cell of the same weight.
void SimpleTableView::closeEditor() {
    m_edited.reset();
    if (m_field) m_field->hide();
}

void SimpleTableView::placeEditor() {
    if (!m_field || !m_edited || !m_state.contains(*m_edited)) return;
    const QRectF cell = cellRect(*m_edited);
    // The top offset is the padding of 8, plus half the extra line space, 16 * 0.4 / 2 = 3.2, less
    // 2: 9.2 below the cell's top at scale 1. At the bottom the field reaches 2 into the padding.
    m_field->setGeometry(cell.adjusted(px(kCellPadX),
                                       px(kCellPadY) + px(kTextSize * (kLineHeight - 1) / 2) - px(2),
                                       -px(kCellPadX), -px(kCellPadY) + px(2))
                             .toRect());
}

void SimpleTableView::onEditorText() {
    if (m_applying || !m_edited) return;
    // This emits changed, and a receiver may call setBlock with the result at once; holds then
    // recognises the table and leaves the editor alone. The relayout follows because a newly
    // wrapped line can make the row taller.
    m_state.setCellText(m_edited->row, m_edited->column, m_editor->toPlainText());
    relayout();
}

// Serves two installations: on each cell editor for good, and on the whole application while a
// drag or resize runs. In the second case events of unrelated widgets pass here too, so each
// branch tests m_press or `watched` first.
bool SimpleTableView::eventFilter(QObject *watched, QEvent *event) {
    // While the mouse is held on a handle the focus can be anywhere; Escape is the press's.
    if (m_press && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Taken before any shortcut of the page can close it under the drag.
        event->accept();
        // Qt sends ShortcutOverride ahead of the KeyPress. The cancel waits for the second, so
        // that m_press is still set and both are swallowed.
        if (event->type() == QEvent::KeyPress) cancelPress();
        return true;
    }
    if (watched == m_editor && event->type() == QEvent::KeyPress && m_edited) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
            const auto target = back ? m_state.previousCell(*m_edited) : m_state.nextCell(*m_edited);
            if (target) focusCell(*target);
            // Taken even at the table's ends, where there is no target; otherwise Tab in the last
            // cell would be typed into the text.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closeEditor();
            setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Cells hold plain text, so the formatting keys do nothing here; taken, so that the
        // field's own bindings for some of them (delete to the line's end) never cut the text.
        if (FormattingToolbar::markForKeys(*key)) return true;
    }
    if (watched == m_editor && event->type() == QEvent::FocusIn) {
        update();
    }
    return KitWidget::eventFilter(watched, event);
}

DragFeedbackOverlay *SimpleTableView::dragFeedback() const {
    return m_feedback;
}

// Runs for a resize too, but then just installs the filter: the column's edge shows the movement
// itself, so no floating copy is made. endDrag takes the filter off again.
void SimpleTableView::startDragFeedback() {
    if (!m_press) return;
    // The Escape key reaches whichever widget has the focus; the application hands it here first.
    qApp->installEventFilter(this);
    if (m_press->resize) return;
    // A copy of the handle's bar in the accent colour, held at the offset the press took it at.
    const QRectF bar =
        m_press->axis == Axis::row
            ? QRectF(rowHandleRect(m_press->index).center() - QPointF(px(2), px(10)), QSizeF(px(4), px(20)))
            : QRectF(columnHandleRect(m_press->index).left() + px(4),
                     columnHandleRect(m_press->index).center().y() - px(2),
                     columnHandleRect(m_press->index).width() - px(8), px(4));
    QPixmap image = DragFeedbackOverlay::blankImage(this, bar.size());
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().accentBlue);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), bar.size()), px(2), px(2));
    }
    m_feedback = DragFeedbackOverlay::show(this, image, (m_press->start - bar.topLeft()).toPoint());
}

void SimpleTableView::updateDropTarget() {
    if (!m_press || !m_press->dragging || m_press->resize) return;
    const QPointF p = m_press->last;
    // Axis-locked: only the coordinate along the line's axis picks the target.
    const QPointF probe = m_press->axis == Axis::row ? QPointF(px(kHandle) / 2 - m_scrollX, p.y())
                                                     : QPointF(p.x(), px(kDeleteBox) + px(kHandle) / 2);
    const auto target = m_press->axis == Axis::row ? rowHandleAt(probe) : columnHandleAt(probe);
    // The dragged line is no target for itself, and a pointer beyond the lines finds none either;
    // a release then changes nothing.
    m_dropTarget = target && *target != m_press->index ? target : std::nullopt;
    update();
}

void SimpleTableView::moveDragFeedback(QPointF at) {
    if (!m_feedback || !m_press) return;
    // Axis-locked like the drag: the copy keeps the line of its handle.
    const QPointF locked = m_press->axis == Axis::row ? QPointF(m_press->start.x(), at.y())
                                                      : QPointF(at.x(), m_press->start.y());
    m_feedback->moveTo(mapToGlobal(locked).toPoint());
}

// The shared end of a click on a handle, a drag, a resize and a cancel. A caller that still needs
// the press or the target has to copy them first. After a plain click no filter was installed, and
// Qt ignores the removal.
void SimpleTableView::endDrag() {
    m_press.reset();
    m_dropTarget.reset();
    if (m_feedback) m_feedback->finish();
    m_feedback.clear();
    qApp->removeEventFilter(this);
    // The pointer went on while the press held the hover; show what it is over now.
    if (underMouse()) hoverAt(mapFromGlobal(QCursor::pos()));
}

void SimpleTableView::cancelPress() {
    if (!m_press) return;
    if (m_press->resize) {
        // The resize has changed m_state without reporting it, so taking it back needs no report
        // either. From 120 dragged to 180 the delta is 120 - 180 = -60.
        m_state.resizeColumn(m_press->index, m_press->widthBefore - m_state.columnWidth(m_press->index));
    }
    endDrag();
    // The button is still held; the flag makes mouseReleaseEvent drop the release to come.
    m_pressCancelled = true;
    relayout();
}

void SimpleTableView::setHover(bool hovered, std::optional<int> row, std::optional<int> column) {
    if (hovered == m_hovered && row == m_hoverRow && column == m_hoverColumn) return;
    m_hovered = hovered;
    m_hoverRow = row;
    m_hoverColumn = column;
    update();
}

void SimpleTableView::enterEvent(QEnterEvent *event) {
    KitWidget::enterEvent(event);
    setHover(true, m_hoverRow, m_hoverColumn);
}

void SimpleTableView::leaveEvent(QEvent *event) {
    KitWidget::leaveEvent(event);
    if (m_press) return;
    m_overHandleRow.reset();
    m_overHandleColumn.reset();
    setHover(false, std::nullopt, std::nullopt);
}

void SimpleTableView::mouseMoveEvent(QMouseEvent *event) {
    const QPointF p = event->position();
    if (m_press) {
        if (m_press->resize) {
            // Widths are stored unscaled: at scale 1.5 a move of 30 adds 20. `last` moves on with
            // each event, so delta is one step's travel, not the whole way.
            const double delta = (p.x() - m_press->last.x()) / scale();
            m_press->last = p;
            m_state.resizeColumn(m_press->index, delta);
            relayout();
            return;
        }
        if (!m_press->dragging) {
            const QPointF moved = p - m_press->start;
            // Only travel along the drag axis counts: on a row handle, 10 sideways and 3 downwards
            // is still a click at scale 1.
            if (std::abs(m_press->axis == Axis::row ? moved.y() : moved.x()) < px(kDragThreshold)) return;
            m_press->dragging = true;
            startDragFeedback();
        }
        m_press->last = p;
        moveDragFeedback(p);
        updateDropTarget();
        return;
    }
    hoverAt(p);
}

void SimpleTableView::hoverAt(QPointF p) {
    const auto cell = cellAt(p);
    const auto rowHandle = rowHandleAt(p);
    const auto columnHandle = columnHandleAt(p);
    m_overHandleRow = rowHandle;
    m_overHandleColumn = columnHandle;
    // Moving from the cells onto a handle keeps the hovered line.
    std::optional<int> row = m_hoverRow;
    std::optional<int> column = m_hoverColumn;
    if (cell) {
        row = cell->row;
        column = cell->column;
    }
    if (rowHandle) row = rowHandle;
    if (columnHandle) column = columnHandle;
    if (resizeStripAt(p)) {
        setCursor(Qt::SizeHorCursor);
    } else if (rowHandle || columnHandle || addRowBarRect().contains(p) || addColumnBarRect().contains(p) ||
               (isWide() && deleteButtonRect().contains(p))) {
        setCursor(Qt::PointingHandCursor);
    } else if (cell) {
        setCursor(Qt::IBeamCursor);
    } else {
        unsetCursor();
    }
    setHover(true, row, column);
    // setHover repaints only if the hovered line changed; the handle under the pointer, which
    // decides the bar's colour, can change without that.
    update();
}

SimpleTableView::Control SimpleTableView::controlAt(QPointF point) const {
    // Hidden bars and a hidden button keep their room but take no pointer.
    if (!isWide() || !m_hovered) return Control::none;
    if (addRowBarRect().contains(point)) return Control::addRow;
    if (addColumnBarRect().contains(point)) return Control::addColumn;
    if (deleteButtonRect().contains(point)) return Control::remove;
    return Control::none;
}

void SimpleTableView::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    m_pressCancelled = false;
    const QPointF p = event->position();
    // Bars and button are tested first and end the press without setting m_press, so a move
    // afterwards is plain hovering.
    m_pressedControl = controlAt(p);
    if (m_pressedControl != Control::none) return;
    if (const auto strip = resizeStripAt(p)) {
        // A resize begins at once, without the drag threshold, hence both flags set. The starting
        // width is kept for cancelPress.
        m_press = Press{Axis::column, *strip, p, true, true, p, m_state.columnWidth(*strip)};
        startDragFeedback();
        return;
    }
    if (const auto row = rowHandleAt(p)) {
        m_press = Press{Axis::row, *row, p, false, false, p};
        return;
    }
    if (const auto column = columnHandleAt(p)) {
        m_press = Press{Axis::column, *column, p, false, false, p};
        return;
    }
    if (const auto cell = cellAt(p)) {
        focusCell(*cell);
    }
}

void SimpleTableView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // Reads and clears the flag in one go, so just the release of the cancelled press is dropped.
    if (std::exchange(m_pressCancelled, false)) return;
    const QPointF p = event->position();
    if (m_press) {
        const Press press = *m_press;
        const auto target = m_dropTarget;
        // Ended before m_state changes: endDrag may run hoverAt, which needs m_state and
        // m_geometry to agree, and the relayout comes only at the end.
        endDrag();
        if (press.resize) {
            // The one report of the whole resize; the steps in between changed m_state silently.
            m_state.finishResize();
        } else if (press.dragging) {
            if (target) {
                closeEditor();
                press.axis == Axis::row ? m_state.reorderRow(press.index, *target)
                                        : m_state.reorderColumn(press.index, *target);
            }
        } else {
            // A click on a handle opens its line menu where the button went down.
            openMenu(press.axis, press.index, mapToGlobal(press.start.toPoint()));
        }
        relayout();
        return;
    }
    // A click: let go over the bar or button it went down on.
    const Control pressed = std::exchange(m_pressedControl, Control::none);
    if (pressed == Control::none || controlAt(p) != pressed) return;
    if (pressed == Control::addRow) {
        closeEditor();
        m_state.insertRow(m_state.rowCount());
        relayout();
    } else if (pressed == Control::addColumn) {
        closeEditor();
        m_state.insertColumn(m_state.columnCount());
        relayout();
    } else {
        emit deleteRequested();
    }
}

// openMenu turns these into rows one for one, so the chosen place in the menu is also the place in
// this list. The header entry is offered just for the first line, the one isHeader looks at.
// Delete is listed but disabled when a single line remains, which deleteRow and deleteColumn would
// refuse.
QList<SimpleTableView::MenuEntry> SimpleTableView::menuEntries(Axis axis, int index) const {
    const auto texts = l10n();
    const bool row = axis == Axis::row;
    using A = MenuEntry::Action;
    QList<MenuEntry> entries{
        {row ? texts->knowledgeTableInsertRowAbove() : texts->knowledgeTableInsertColumnLeft(),
         A::insertBefore},
        {row ? texts->knowledgeTableInsertRowBelow() : texts->knowledgeTableInsertColumnRight(),
         A::insertAfter},
        {row ? texts->knowledgeTableDuplicateRow() : texts->knowledgeTableDuplicateColumn(), A::duplicate},
    };
    if (index == 0) {
        const bool header = row ? m_state.hasHeaderRow() : m_state.hasHeaderColumn();
        QString label;
        if (row) {
            label = header ? texts->knowledgeTableRemoveHeaderRow() : texts->knowledgeTableMakeHeaderRow();
        } else {
            label =
                header ? texts->knowledgeTableRemoveHeaderColumn() : texts->knowledgeTableMakeHeaderColumn();
        }
        entries.append({label, A::toggleHeader});
    }
    const bool canDelete = row ? m_state.rowCount() > 1 : m_state.columnCount() > 1;
    entries.append(
        {row ? texts->knowledgeTableDeleteRow() : texts->knowledgeTableDeleteColumn(), A::remove, canDelete});
    return entries;
}

void SimpleTableView::openMenu(Axis axis, int index, QPoint global) {
    const QList<MenuEntry> entries = menuEntries(axis, index);
    QList<AnchoredMenu::Row> rows;
    for (const MenuEntry &entry : entries) {
        AnchoredMenu::Row row;
        row.label = entry.label;
        row.destructive = entry.action == MenuEntry::Action::remove;
        row.enabled = entry.enabled;
        rows.append(row);
    }
    // The choice can arrive after the view is gone; the QPointer is then null and the choice is
    // dropped. The entries are captured by value because the local list ends with this method.
    QPointer self(this);
    AnchoredMenu::show(this, global, std::move(rows), kMenuRow,
                       [self, axis, index, entries](std::optional<int> chosen) {
                           if (self && chosen && *chosen < entries.size())
                               self->runLineAction(axis, index, entries[*chosen].action);
                       });
}

void SimpleTableView::runLineAction(Axis axis, int index, MenuEntry::Action action) {
    // Closed before the change, since m_edited holds a place and the lines may shift under it.
    closeEditor();
    using A = MenuEntry::Action;
    const bool row = axis == Axis::row;
    switch (action) {
    case A::insertBefore:
        row ? m_state.insertRow(index) : m_state.insertColumn(index);
        break;
    case A::insertAfter:
        // After the last line, index + 1 equals the count, which appends.
        row ? m_state.insertRow(index + 1) : m_state.insertColumn(index + 1);
        break;
    case A::duplicate:
        row ? m_state.duplicateRow(index) : m_state.duplicateColumn(index);
        break;
    case A::toggleHeader:
        row ? m_state.toggleHeaderRow() : m_state.toggleHeaderColumn();
        break;
    case A::remove:
        row ? (void)m_state.deleteRow(index) : (void)m_state.deleteColumn(index);
        break;
    }
    relayout();
}

// Paints in layers: header ground and cell text, then hairlines, then, in a wide window only,
// handles, bars and the delete button. Antialiasing is switched on after the hairlines, which are
// filled rectangles meant to stay sharp.
void SimpleTableView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const QRectF exposed = event->rect();
    const auto &c = colors();
    const auto &g = m_geometry;
    const QColor line = withAlpha(c.separator(), c.separator().alphaF() * 0.6);
    // At least one device pixel, so a small scale cannot make the line thinner than the screen can
    // show.
    const double hair = std::max(px(1), 1.0 / devicePixelRatioF());
    const QRectF tableRect(QPointF(g.columnLefts.first() - m_scrollX, g.rowTops.first()),
                           QPointF(g.columnLefts.last() - m_scrollX, g.rowTops.last()));
    const QColor headerFill = faded(c.surfaceSecondary(), FadeLevel::tint);
    for (int r = 0; r < m_state.rowCount(); ++r) {
        for (int col = 0; col < m_state.columnCount(); ++col) {
            const QRectF cell = cellRect({r, col});
            if (!cell.intersects(exposed)) continue;
            const bool header = m_state.isHeader(r, col);
            if (header) painter.fillRect(cell, headerFill);
            // The field draws this cell's text itself. The header ground is painted before this
            // skip because the field's editor has a transparent background.
            if (m_edited == Cell{r, col} && m_editor && m_editor->isVisible()) continue;
            painter.setFont(cellFont(header));
            painter.setPen(c.textPrimary);
            const QRectF text = cell.adjusted(px(kCellPadX), px(kCellPadY), -px(kCellPadX), -px(kCellPadY));
            const double leading = px(kTextSize * (kLineHeight - 1) / 2);
            painter.drawText(text.adjusted(0, leading - px(1), 0, 0),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, m_state.text(r, col));
        }
    }
    // Single hairlines everywhere: right and bottom of every cell, the outer top and left once.
    const auto snap = [&](double v) { return std::round(v * devicePixelRatioF()) / devicePixelRatioF(); };
    // snap moves an edge to a whole device pixel: at a ratio of 1.5, 38.4 becomes round(57.6) /
    // 1.5 = 38.67. Unsnapped, lines of the same width could come out uneven.
    painter.fillRect(QRectF(tableRect.left(), snap(tableRect.top()), tableRect.width(), hair), line);
    painter.fillRect(QRectF(snap(tableRect.left()), tableRect.top(), hair, tableRect.height()), line);
    for (int col = 0; col < m_state.columnCount(); ++col) {
        painter.fillRect(QRectF(snap(g.columnLefts[col + 1] - m_scrollX) - hair, tableRect.top(), hair,
                                tableRect.height()),
                         line);
    }
    for (int r = 0; r < m_state.rowCount(); ++r) {
        painter.fillRect(QRectF(tableRect.left(), snap(g.rowTops[r + 1]) - hair, tableRect.width(), hair),
                         line);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    if (!isWide()) return;
    const auto dragging = dragged();
    // Handles: transparent unless their line is hovered.
    for (int r = 0; r < m_state.rowCount(); ++r) {
        const QRectF slot = rowHandleRect(r);
        // Comes before the hover test, as the target's tint has to show even while its own bar
        // stays hidden.
        if (m_dropTarget && dragging && dragging->first == Axis::row && *m_dropTarget == r) {
            painter.fillRect(slot, faded(c.accentBlue, FadeLevel::tint));
        }
        // The dragged line's bar is drawn even when it is not hovered, pale at 0.3, and so marks
        // where the line came from while the copy moves.
        if (m_hoverRow != r && !(dragging && dragging->first == Axis::row && dragging->second == r)) continue;
        QColor bar = m_overHandleRow == r ? c.accentBlue : c.textTertiary;
        if (dragging && dragging->first == Axis::row && dragging->second == r) bar.setAlphaF(0.3f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar);
        painter.drawRoundedRect(QRectF(slot.center() - QPointF(px(2), px(10)), QSizeF(px(4), px(20))), px(2),
                                px(2));
    }
    for (int col = 0; col < m_state.columnCount(); ++col) {
        const QRectF strip = columnHandleRect(col);
        if (m_dropTarget && dragging && dragging->first == Axis::column && *m_dropTarget == col) {
            painter.fillRect(strip, faded(c.accentBlue, FadeLevel::tint));
        }
        if (m_hoverColumn != col && !(dragging && dragging->first == Axis::column && dragging->second == col))
            continue;
        QColor bar = m_overHandleColumn == col ? c.accentBlue : c.textTertiary;
        if (dragging && dragging->first == Axis::column && dragging->second == col) bar.setAlphaF(0.3f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar);
        painter.drawRoundedRect(
            QRectF(strip.left() + px(4), strip.center().y() - px(2), strip.width() - px(8), px(4)), px(2),
            px(2));
    }
    // controlAt tests the same flag, so the bars and the button take clicks just while they are
    // painted.
    if (!m_hovered) return;
    for (const QRectF &bar : {addRowBarRect(), addColumnBarRect()}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surfaceSecondary());
        painter.drawRoundedRect(bar, px(8), px(8));
        IconFonts::paint(painter, QRectF(bar.center() - QPointF(px(8), px(8)), QSizeF(px(16), px(16))),
                         EditorIcons::kAdd, c.textTertiary, px(16));
    }
    const QRectF del = deleteButtonRect();
    IconFonts::paint(painter, QRectF(del.center() - QPointF(px(8), px(8)), QSizeF(px(16), px(16))),
                     EditorIcons::kClose, c.textTertiary, px(16));
}
