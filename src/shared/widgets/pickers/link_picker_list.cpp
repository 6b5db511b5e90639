/*
 * Lays out rows at a fixed pitch, paints those in the dirty area and turns clicks and keys into
 * taps. m_rows maps a position on screen to an item index: m_pressed and m_current are positions,
 * while m_tileAt and m_onTap take the item index. Row state is not kept here; each paint asks
 * m_tileAt again, so after a change outside, a repaint through refresh is enough. That same paint
 * hands the selected state to m_marks, whose ticks bring further repaints.
 */
#include "shared/widgets/pickers/link_picker_list.h"

#include "shared/animations/keyed_fades.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

using namespace std::chrono_literals;

LinkPickerList::LinkPickerList(std::function<LinkPickerTile(int)> tileAt, std::function<void(int)> onTap,
                               QWidget *parent)
    : KitWidget(parent), m_tileAt(std::move(tileAt)), m_onTap(std::move(onTap)) {
    setFocusPolicy(Qt::StrongFocus);
    m_marks = new KeyedFades(150ms, this);
    connect(m_marks, &KeyedFades::ticked, this, qOverload<>(&QWidget::update));
}

double LinkPickerList::pitch() const {
    return px(LinkPickerTile::kHeight + LinkPickerTile::kGap);
}

QSize LinkPickerList::sizeHint() const {
    const int count = int(m_rows.size());
    // No gap follows the last row: three rows of 50 with gaps of 10 need 170, not 180. Without
    // rows the formula would go negative, so that case answers 0.
    return QSize(ipx(300), count == 0 ? 0 : qRound(count * pitch() - px(LinkPickerTile::kGap)));
}

void LinkPickerList::setRows(QList<int> rows) {
    m_rows = std::move(rows);
    m_pressed = -1;
    // Other rows: a place in the old ones means nothing here, so the first row is current.
    m_current = m_rows.isEmpty() ? -1 : 0;
    setFixedHeight(sizeHint().height());
    if (m_searchLeads) scrollToCurrent();
    update();
}

void LinkPickerList::setSearchLeads(bool leads) {
    if (m_searchLeads == leads) return;
    m_searchLeads = leads;
    if (leads) scrollToCurrent();
    // The lead changes how the current row looks and no other, so that row alone is repainted.
    if (m_current >= 0) update(rowRect(m_current).toAlignedRect());
}

void LinkPickerList::tapCurrent() {
    if (m_current >= 0) tap(m_current);
}

QRectF LinkPickerList::rowRect(int position) const {
    return QRectF(0, position * pitch(), width(), px(LinkPickerTile::kHeight));
}

// Dividing by the pitch finds the row or the gap below it, and the rect check then rejects the
// gap. With rows of 50 and gaps of 10, y = 55 divides to position 0 but lies below that row, so
// the answer is -1.
int LinkPickerList::rowAt(QPointF position) const {
    if (position.y() < 0 || position.x() < 0 || position.x() > width()) return -1;
    const int at = int(position.y() / pitch());
    if (at >= m_rows.size() || !rowRect(at).contains(position)) return -1;
    return at;
}

void LinkPickerList::refresh() {
    update();
}

void LinkPickerList::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const int first = std::max(0, int(event->rect().top() / pitch()));
    const int last = std::min(int(m_rows.size()) - 1, int(event->rect().bottom() / pitch()));
    for (int i = first; i <= last; ++i) {
        const LinkPickerTile tile = m_tileAt(m_rows[i]);
        // Keyed by item index, not position, so a mark stays with its item when a search moves the
        // row.
        const QString key = QString::number(m_rows[i]);
        m_marks->setTarget(key, tile.selected);
        // A click sets m_current without m_keyboardUsed, so a list used by mouse alone shows no
        // highlight unless the search leads.
        const bool highlighted = (m_searchLeads || (hasFocus() && m_keyboardUsed)) && i == m_current;
        tile.paint(painter, rowRect(i), this, m_marks->value(key), i == m_pressed, highlighted);
    }
}

void LinkPickerList::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = rowAt(event->position());
    m_pressPosition = event->position();
    update();
}

void LinkPickerList::mouseMoveEvent(QMouseEvent *event) {
    // Moving as far as a drag gives the press up for good; coming back to the row does not revive
    // it.
    if (m_pressed >= 0 &&
        (event->position() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = -1;
        update();
    }
}

void LinkPickerList::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // The press is cleared before the tap runs its callback, and counts only if the release lands
    // on the same row.
    const int pressed = std::exchange(m_pressed, -1);
    update();
    if (pressed >= 0 && rowAt(event->position()) == pressed) {
        m_current = pressed;
        tap(pressed);
    }
}

void LinkPickerList::tap(int position) {
    if (position < 0 || position >= m_rows.size()) return;
    if (m_onTap) m_onTap(m_rows[position]);
    update(rowRect(position).toAlignedRect());
}

void LinkPickerList::setCurrent(int position) {
    if (m_rows.isEmpty()) return;
    m_current = std::clamp(position, 0, int(m_rows.size()) - 1);
    m_keyboardUsed = true;
    scrollToCurrent();
    update();
}

void LinkPickerList::scrollToCurrent() {
    if (m_current < 0) return;
    // QScrollArea puts its widget inside a viewport, so the area is the grandparent. Elsewhere the
    // cast gives null and nothing scrolls. The margin of half a row around the centre brings the
    // whole row into view.
    if (auto *area = qobject_cast<QScrollArea *>(parentWidget() ? parentWidget()->parentWidget() : nullptr)) {
        const QRectF row = rowRect(m_current);
        area->ensureVisible(int(row.center().x()), int(row.center().y()), 0, int(row.height() / 2 + 1));
    }
}

void LinkPickerList::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Down:
        setCurrent(m_current + 1);
        return;
    case Qt::Key_Up:
        // Also true for an empty list, where m_current is -1.
        if (m_current <= 0) {
            if (onLeaveUp) onLeaveUp();
            return;
        }
        setCurrent(m_current - 1);
        return;
    case Qt::Key_Home:
        setCurrent(0);
        return;
    case Qt::Key_End:
        setCurrent(int(m_rows.size()) - 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // On an empty list setCurrent does nothing and tap rejects the -1.
        if (m_current < 0) setCurrent(0);
        tap(m_current);
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}

void LinkPickerList::environmentChanged() {
    // Built apart from the window, the rows were measured at another scale than the one they show in.
    setFixedHeight(sizeHint().height());
    KitWidget::environmentChanged();
}

void LinkPickerList::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    // The highlight can depend on focus, so losing focus has to repaint it away.
    update();
}
