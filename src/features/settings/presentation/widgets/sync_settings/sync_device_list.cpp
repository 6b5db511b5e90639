/*
 * Lays out, paints and handles input for a list of devices in a single widget, with no child
 * widget per row. The geometry rests on one row height: rowRect and actionRect serve painting and
 * hit testing alike, and rowAt leads back from a point to an index. Mouse and keyboard both end in
 * activate, which emits a request according to the kind of the list. A request does not change the
 * rows; new content comes in through setRows.
 */
#include "features/settings/presentation/widgets/sync_settings/sync_device_list.h"

#include "shared/widgets/icon_fonts.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

SyncDeviceList::SyncDeviceList(Kind kind, QWidget *parent) : KitWidget(parent), m_kind(kind) {
    IconFonts::ensureLoaded();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SyncDeviceList::setRows(QList<Row> rows) {
    m_rows = std::move(rows);
    // Keeps the current row inside the new list: with 4 current and three rows left it becomes 2.
    // The inner max gives an empty list the range 0 to 0, as clamp needs a low bound no greater
    // than the high one.
    m_current = std::clamp(m_current, 0, std::max(0, int(m_rows.size()) - 1));
    // The old index may now stand for another device, so the highlight waits for the next mouse
    // move.
    m_hovered.reset();
    updateGeometry();
    update();
}

QRectF SyncDeviceList::rowRect(int index) const {
    return QRectF(0, index * px(kRowHeight), width(), px(kRowHeight));
}

QRectF SyncDeviceList::actionRect(int index) const {
    const QRectF row = rowRect(index);
    // The square is 36 wide and starts 48 before the right edge, which leaves 12 free beside it.
    return QRectF(row.right() - px(48), row.center().y() - px(18), px(36), px(36));
}

QSize SyncDeviceList::sizeHint() const {
    // Rounded up, so a fractional row height does not cut off the last row.
    return QSize(ipx(320), qCeil(px(kRowHeight) * m_rows.size()));
}

std::optional<int> SyncDeviceList::rowAt(QPointF point) const {
    // The cast cuts towards zero, so a point at -10 would also give row 0; that is why the sign of
    // y is tested separately. With rows 56 high, a y of 130 gives row 2.
    const int index = int(point.y() / px(kRowHeight));
    if (point.y() < 0 || index >= m_rows.size()) return std::nullopt;
    return index;
}

void SyncDeviceList::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const QFont title = fontFor(theme().text.bodyLarge);
    const QFont subtitle = fontFor(theme().text.bodySmall);
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF subtitleMetrics(subtitle);
    // Only the rows the exposed area touches.
    const int first = std::max(0, int(event->rect().top() / px(kRowHeight)));
    // For an empty list this is -1, and the loop does not run.
    const int last = std::min(int(m_rows.size()) - 1, int(event->rect().bottom() / px(kRowHeight)));
    for (int i = first; i <= last; ++i) {
        const Row &row = m_rows[i];
        const QRectF box = rowRect(i);
        // Hover and keyboard position share one fill, so two rows can be lit at once while the
        // list has focus.
        if (m_hovered == i || (hasFocus() && m_current == i)) painter.fillRect(box, c.hoverFill);
        IconFonts::paint(painter, QRectF(box.left() + px(16), box.center().y() - px(11), px(22), px(22)),
                         row.icon, row.iconColor, px(22));
        const double textLeft = box.left() + px(52);
        // Ends 8 before the action square; in a very narrow widget the difference turns negative
        // and is held at 0.
        const double textWidth = std::max(0.0, actionRect(i).left() - textLeft - px(8));
        const double titleHeight = titleMetrics.height();
        // Centres title, gap of 2 and subtitle as one block in the row.
        const double top = box.center().y() - (titleHeight + subtitleMetrics.height() + px(2)) / 2;
        painter.setFont(title);
        painter.setPen(c.textPrimary);
        painter.drawText(QRectF(textLeft, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(row.title, Qt::ElideRight, textWidth));
        painter.setFont(subtitle);
        painter.setPen(c.textSecondary);
        painter.drawText(QRectF(textLeft, top + titleHeight + px(2), textWidth, subtitleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         subtitleMetrics.elidedText(row.subtitle, Qt::ElideRight, textWidth));
        IconFonts::paint(painter, actionRect(i).adjusted(px(8), px(8), -px(8), -px(8)), row.action,
                         c.textSecondary, px(20));
    }
}

void SyncDeviceList::mouseMoveEvent(QMouseEvent *event) {
    const std::optional<int> hovered = rowAt(event->position());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    // The hand shows only where a click does something: anywhere on a found row, but only over the
    // action square of a paired one.
    const bool pointing =
        hovered && (m_kind == Kind::found || actionRect(*hovered).contains(event->position()));
    setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SyncDeviceList::leaveEvent(QEvent *) {
    m_hovered.reset();
    update();
}

void SyncDeviceList::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    if (const auto index = rowAt(event->position())) {
        // The arrow keys go on from the row that was clicked last.
        m_current = *index;
        activate(*index, actionRect(*index).contains(event->position()));
    }
}

void SyncDeviceList::keyPressEvent(QKeyEvent *event) {
    // With no rows the clamp below would get an upper bound of -1, which std::clamp does not
    // allow.
    if (m_rows.isEmpty()) return KitWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_current =
            std::clamp(m_current + (event->key() == Qt::Key_Down ? 1 : -1), 0, int(m_rows.size()) - 1);
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // In a paired list these keys are taken but do nothing, so Enter cannot unpair a device by
        // accident.
        if (m_kind == Kind::found) activate(m_current, false);
        return;
    case Qt::Key_Delete:
        if (m_kind == Kind::paired) activate(m_current, true);
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}

void SyncDeviceList::activate(int index, bool onAction) {
    if (index < 0 || index >= m_rows.size()) return;
    // A copy, because a receiver of the signal may call setRows and replace the row while the
    // signal is still being delivered.
    const QString id = m_rows[index].deviceId;
    if (m_kind == Kind::found)
        emit pairRequested(id);
    else if (onAction)
        emit unpairRequested(id);
}

bool SyncDeviceList::event(QEvent *event) {
    // Only paired lists show the tip, and only over the action square; moving to another part of
    // the row hides it.
    if (event->type() == QEvent::ToolTip && m_kind == Kind::paired) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto index = rowAt(help->pos());
        if (index && actionRect(*index).contains(help->pos()))
            QToolTip::showText(help->globalPos(), m_actionTip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return KitWidget::event(event);
}

void SyncDeviceList::environmentChanged() {
    // The size hint is built from scaled sizes, so the layout has to ask for it again.
    updateGeometry();
    KitWidget::environmentChanged();
}
