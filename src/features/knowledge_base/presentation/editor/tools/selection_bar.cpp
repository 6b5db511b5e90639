/*
 * Paints a count and its buttons as one widget laid along the bottom of the host, and reports
 * clicks as signals. It holds nothing but the number to show; whoever listens to the signals does
 * the work on the blocks. Painting, tooltips, cursor and clicks take their positions from
 * `buttonRect`, which in turn depends on the widget's current width.
 */
#include "features/knowledge_base/presentation/editor/tools/selection_bar.h"

#include "app/theme/app_shadows.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "shared/widgets/icon_fonts.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {
constexpr double kButton = 40;
constexpr double kIcon = 22;
// English in both languages.
const char *const kTips[] = {"Copy", "Delete", "Clear"};
} // namespace

SelectionBar::SelectionBar(QWidget *parent) : OverlayEntry(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
}

void SelectionBar::setCount(int count) {
    m_count = count;
    // Only a repaint is needed, since the number does not affect the bar's size.
    update();
}

QRect SelectionBar::placement(QSize hostSize) const {
    const double room = px(kMargin);
    const double height = px(kHeight) + 2 * room;
    // The margin around the bar is part of the widget and gives the shadow its space. At a scale
    // of 1 a host of 600 by 500 gives a widget at (0, 420) of 600 by 80, with a bar of 576 by 56
    // inside.
    return QRectF(0, hostSize.height() - height, hostSize.width(), height).toAlignedRect();
}

QRectF SelectionBar::barRect() const {
    const double room = px(kMargin);
    return QRectF(room, room, width() - 2 * room, px(kHeight));
}

QRegion SelectionBar::hitRegion() const {
    return QRegion(barRect().toAlignedRect());
}

QRectF SelectionBar::buttonRect(int index) const {
    const QRectF bar = barRect();
    const double right = bar.right() - px(8);
    // Counted back from the right end: at a scale of 1 the buttons start 120, 80 and 40 before
    // `right`, so they stay right-aligned at any width.
    return QRectF(right - (3 - index) * px(kButton), bar.center().y() - px(kButton) / 2, px(kButton),
                  px(kButton));
}

std::optional<int> SelectionBar::buttonAt(QPointF point) const {
    for (int i = 0; i < 3; ++i) {
        if (buttonRect(i).contains(point)) return i;
    }
    return std::nullopt;
}

void SelectionBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const QRectF bar = barRect();
    AppShadows::paint(painter, bar, px(12), AppShadows::elevation(QColor(0, 0, 0, 0x40), px(12), {0, px(3)}));
    QPainterPath shape;
    shape.addRoundedRect(bar, px(12), px(12));
    // A theme may leave the raised surface unset, which shows as an invalid colour; the plain
    // surface stands in for it.
    painter.fillPath(shape, c.raisedSurface.isValid() ? c.raisedSurface : c.surface);
    painter.setFont(fontFor(theme().text.labelLarge));
    painter.setPen(c.textPrimary);
    painter.drawText(bar.adjusted(px(20), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(m_count));
    // The order has to match `kTips` and the index checks in `mouseReleaseEvent`.
    const AppIcon icons[] = {EditorIcons::kCopy, EditorIcons::kDelete, EditorIcons::kClose};
    for (int i = 0; i < 3; ++i) {
        const QRectF box = buttonRect(i);
        IconFonts::paint(
            painter,
            QRectF(box.center() - QPointF(px(kIcon) / 2, px(kIcon) / 2), QSizeF(px(kIcon), px(kIcon))),
            icons[i], c.textSecondary, px(kIcon));
    }
}

bool SelectionBar::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const auto index = buttonAt(help->pos())) {
            QToolTip::showText(help->globalPos(), QString::fromLatin1(kTips[*index]), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return OverlayEntry::event(event);
}

void SelectionBar::mouseMoveEvent(QMouseEvent *event) {
    setCursor(buttonAt(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SelectionBar::mousePressEvent(QMouseEvent *event) {
    // An accepted press does not travel on to the parent widget.
    event->accept();
}

void SelectionBar::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    const auto index = buttonAt(event->position());
    // Other mouse buttons and releases between or outside the buttons are swallowed without a
    // signal.
    if (!index || event->button() != Qt::LeftButton) return;
    if (*index == 0) emit copyRequested();
    if (*index == 1) emit deleteRequested();
    if (*index == 2) emit clearRequested();
}
