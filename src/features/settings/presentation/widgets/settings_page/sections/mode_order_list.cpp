/*
 * Paints one row per entry of m_modes and turns a mouse drag or Ctrl with an arrow key into a call
 * of m_onReorder. The list itself is not reordered here: m_modes keeps the order it was built
 * with, and the owner applies the reported pair, for which the static reordered() does the index
 * arithmetic. A drag runs through press, move and release, which share m_pressed, m_pressY,
 * m_dragY and m_dragging; painting reads the same fields. The row geometry comes from rowHeight()
 * throughout, so drawing, hit testing and the size hint agree.
 */
#include "features/settings/presentation/widgets/settings_page/sections/mode_order_list.h"

#include "features/settings/presentation/utils/settings_style.h"
#include "shared/widgets/icon_fonts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A key other than the three tested gets the last icon. modeLabel falls back the same way, so the
// icon and the name of a row stay a pair.
AppIcon modeIcon(const QString &mode) {
    if (mode == u"list") return AppIcon::symbol(0xE896);
    if (mode == u"days") return AppIcon::symbol(0xE8F3);
    if (mode == u"calendar") return AppIcon::symbol(0xEBCC);
    return AppIcon::symbol(0xE922);
}

constexpr AppIcon kDragHandle = AppIcon::symbol(0xE25D);

} // namespace

ModeOrderList::ModeOrderList(QStringList modes, Reorder onReorder, bool desktop, QWidget *parent)
    : KitWidget(parent), m_modes(std::move(modes)), m_onReorder(std::move(onReorder)), m_desktop(desktop) {
    // The rows draw their icons as glyphs, so the icon font has to be there before the first
    // paint.
    IconFonts::ensureLoaded();
    // Strong focus takes both clicks and Tab; without it keyPressEvent would not be reached.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // With tracking off, move events arrive only while a button is held, which is all a drag
    // needs.
    setMouseTracking(false);
}

// The gap is counted with the moved row still in place, so once that row is taken out, gaps beyond
// it shrink by one. For A B C D, moving index 0 to gap 3 leaves B C D and inserts at 2, giving B C
// A D. Gaps 0 and 1 both leave A where it was. A bad old index returns the order unchanged; a bad
// gap is clamped.
QStringList ModeOrderList::reordered(QStringList order, int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= order.size()) return order;
    const QString key = order.takeAt(oldIndex);
    const int at = oldIndex < newIndex ? newIndex - 1 : newIndex;
    order.insert(std::clamp(at, 0, int(order.size())), key);
    return order;
}

QString ModeOrderList::modeLabel(const QString &mode, const AppLocalizations &l10n) {
    if (mode == u"list") return l10n.settingsModeList();
    if (mode == u"days") return l10n.settingsModeDays();
    if (mode == u"calendar") return l10n.settingsModeCalendar();
    return l10n.settingsModeTimeline();
}

double ModeOrderList::rowHeight() const {
    return px(m_desktop ? 44 : 52);
}

QRectF ModeOrderList::rowRect(int index) const {
    return QRectF(0, index * rowHeight(), width(), rowHeight());
}

// Rounds to the nearest boundary between rows: with rows 44 high, y = 60 gives gap 1 and y = 70
// gives gap 2. Positions above or below the list clamp to the first or last gap, so there is one
// more gap than rows.
int ModeOrderList::gapAt(double y) const {
    return std::clamp(int(std::lround(y / rowHeight())), 0, int(m_modes.size()));
}

// The height is rounded up so that a fractional row height does not cut the last row; the vertical
// policy is fixed, so the layout keeps to it.
QSize ModeOrderList::sizeHint() const {
    return QSize(ipx(240), qCeil(rowHeight() * m_modes.size()));
}

void ModeOrderList::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto text = l10n();
    const QFont label = fontFor(theme().text.bodyLarge);
    const QFont pill = fontFor(theme().text.labelSmall.withWeight(600));
    for (int i = 0; i < m_modes.size(); ++i) {
        QRectF row = rowRect(i);
        // The held row leaves its slot empty and is drawn after the loop, so that it lies above
        // the other rows.
        if (m_dragging && m_pressed == i) continue;
        if (i > 0)
            painter.fillRect(QRectF(row.left() + px(16), row.top(), row.width() - px(32), 1),
                             colors().border);
        if (hasFocus() && i == m_current)
            painter.fillRect(row.adjusted(px(4), px(2), -px(4), -px(2)), colors().hoverFill);
        double x = row.left() + px(16);
        IconFonts::paint(painter, QRectF(x, row.center().y() - px(11), px(22), px(22)), modeIcon(m_modes[i]),
                         SettingsStyle::accent(), px(22));
        x += px(36);
        painter.setFont(label);
        painter.setPen(colors().textPrimary);
        const QString name = modeLabel(m_modes[i], *text);
        const double nameWidth = QFontMetricsF(label).horizontalAdvance(name);
        painter.drawText(QRectF(x, row.top(), nameWidth + 2, row.height()), Qt::AlignVCenter, name);
        x += nameWidth + px(10);
        // The pill belongs to the first position, not to a particular mode.
        if (i == 0) {
            const QString defaultText = text->settingsModeDefault();
            const double w = QFontMetricsF(pill).horizontalAdvance(defaultText) + px(16);
            const QRectF box(x, row.center().y() - px(10), w, px(20));
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors().softFill(colors().accentOrange));
            painter.drawRoundedRect(box, px(10), px(10));
            painter.setFont(pill);
            painter.setPen(colors().accentOrange);
            painter.drawText(box, Qt::AlignCenter, defaultText);
        }
        IconFonts::paint(painter, QRectF(row.right() - px(40), row.center().y() - px(11), px(22), px(22)),
                         kDragHandle, colors().textTertiary, px(22));
    }
    if (m_dragging && m_pressed) {
        // The held row follows the pointer above a line that marks where it would land.
        const double lineY = gapAt(m_dragY) * rowHeight();
        painter.fillRect(QRectF(px(16), lineY - 1, width() - px(32), 2), SettingsStyle::accent());
        QRectF held = rowRect(*m_pressed).translated(0, m_dragY - m_pressY);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().raisedSurface);
        painter.drawRoundedRect(held.adjusted(px(4), px(2), -px(4), -px(2)), px(10), px(10));
        painter.setFont(label);
        painter.setPen(colors().textPrimary);
        IconFonts::paint(painter, QRectF(held.left() + px(16), held.center().y() - px(11), px(22), px(22)),
                         modeIcon(m_modes[*m_pressed]), SettingsStyle::accent(), px(22));
        painter.drawText(held.adjusted(px(52), 0, 0, 0), Qt::AlignVCenter,
                         modeLabel(m_modes[*m_pressed], *text));
    }
}

void ModeOrderList::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = int(event->position().y() / rowHeight());
    // The height is rounded up, so a press can fall just below the last row; m_pressed must only
    // ever hold a valid index, as painting uses it unchecked.
    if (index < 0 || index >= m_modes.size()) return;
    m_pressed = index;
    m_current = index;
    m_pressY = m_dragY = event->position().y();
    m_dragging = false;
    update();
}

void ModeOrderList::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressed) return;
    m_dragY = event->position().y();
    // Once the threshold is passed the drag stays on until release, even if the pointer returns. A
    // shorter movement is a click, which only makes the row current.
    if (!m_dragging && std::abs(m_dragY - m_pressY) >= QApplication::startDragDistance()) m_dragging = true;
    update();
}

void ModeOrderList::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_pressed) return;
    const int from = *m_pressed;
    const bool dropped = m_dragging;
    // This is the centre of the held row, not the pointer. With rows 44 high, row 0 pressed at 10
    // and released at 100 gives 100 - (10 - 22) = 112, which is gap 3.
    const double y = event->position().y() - (m_pressY - rowRect(from).center().y());
    // The drag state is cleared before the callback, which comes last, so the owner finds the list
    // at rest and no member is read after it.
    m_pressed.reset();
    m_dragging = false;
    update();
    if (dropped && m_onReorder) m_onReorder(from, gapAt(y));
}

void ModeOrderList::keyPressEvent(QKeyEvent *event) {
    const bool up = event->key() == Qt::Key_Up;
    const bool down = event->key() == Qt::Key_Down;
    if (!up && !down) return KitWidget::keyPressEvent(event);
    if (event->modifiers() & Qt::ControlModifier) {
        if ((up && m_current == 0) || (down && m_current == m_modes.size() - 1)) return;
        const int from = m_current;
        // The current row moves along before the callback, so an owner that reads currentRow()
        // there gets the row's new place.
        m_current += up ? -1 : 1;
        // Going down needs from + 2, because the gap counts the moved row too: row 1 passing row 2
        // lands in gap 3, which reordered() turns into index 2.
        if (m_onReorder) m_onReorder(from, up ? from - 1 : from + 2);
        return;
    }
    m_current = std::clamp(m_current + (up ? -1 : 1), 0, int(m_modes.size()) - 1);
    update();
}

void ModeOrderList::environmentChanged() {
    // The size hint is computed from scaled lengths, so the layout has to ask for it again.
    updateGeometry();
    KitWidget::environmentChanged();
}
