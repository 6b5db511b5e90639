/*
 * Draws the canvas toolbar and turns clicks and keys into the triggered signal. relayout() walks
 * kOrder once and stores a rectangle for each button and divider in m_items; painting,
 * hit-testing, tooltips and arrow-key focus all work from that list by index. Mouse and keyboard
 * both end in activate(), which drops disabled actions. The owner supplies what is enabled through
 * setStatus(), and the toolbar itself changes nothing on the canvas.
 */
#include "features/knowledge_base/presentation/canvas/canvas_toolbar.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr double kButton = 36;
constexpr double kIcon = 20;
constexpr double kSidePadding = 8;
constexpr double kEndPadding = 6;
constexpr double kDividerLength = 22;
constexpr double kDividerMargin = 4;
constexpr double kRadius = 16;
// Free space on each side of the panel, inside the widget, where the shadow can be painted without
// being clipped.
constexpr double kShadowRoom = 18;

using Action = CanvasToolbar::Action;

// The order along the bar, which is also the order of the arrow keys; an empty entry is a divider.
const std::optional<Action> kOrder[] = {Action::textCard, Action::rectangle, Action::ellipse, Action::sticky,
                                        Action::pen,      std::nullopt,      Action::undo,    Action::redo,
                                        Action::remove,   std::nullopt,      Action::zoomIn,  Action::zoomOut,
                                        Action::resetView};

AppIcon iconOf(Action action) {
    switch (action) {
    case Action::textCard:
        return AppIcon::filled(0xE262);
    case Action::rectangle:
        return AppIcon::filled(0xE3C6);
    case Action::ellipse:
        return AppIcon::outlined(0xEF4A);
    case Action::sticky:
        return AppIcon::outlined(0xF1FC);
    case Action::pen:
        return AppIcon::outlined(0xE3C9);
    case Action::undo:
        return AppIcon::filled(0xE166);
    case Action::redo:
        return AppIcon::filled(0xE15A);
    case Action::remove:
        return AppIcon::filled(0xE92E);
    case Action::zoomIn:
        return AppIcon::filled(0xE145);
    case Action::zoomOut:
        return AppIcon::filled(0xE15B);
    case Action::resetView:
        break;
    }
    // resetView breaks out of the switch to get here, so a value without a case of its own would
    // show this icon too.
    return AppIcon::round(0xE55C);
}

QList<BoxShadow> panelShadow() {
    return {BoxShadow{QColor(0, 0, 0, 97), {0, 4}, 12, 0}};
}

} // namespace

CanvasToolbar::CanvasToolbar(QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("canvas-toolbar"));
    // Move events must arrive with no button held, or hovering would not highlight anything.
    setMouseTracking(true);
    // Tab reaches the toolbar, but a click does not take the keyboard focus from another widget.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    relayout();
}

QString CanvasToolbar::tooltip(Action action) {
    switch (action) {
    case Action::textCard:
        return QStringLiteral("Text card");
    case Action::rectangle:
        return QStringLiteral("Rectangle");
    case Action::ellipse:
        return QStringLiteral("Ellipse");
    case Action::sticky:
        return QStringLiteral("Sticky");
    case Action::pen:
        return QStringLiteral("Pen");
    case Action::undo:
        return QStringLiteral("Undo");
    case Action::redo:
        return QStringLiteral("Redo");
    case Action::remove:
        return QStringLiteral("Delete");
    case Action::zoomIn:
        return QStringLiteral("Zoom in");
    case Action::zoomOut:
        return QStringLiteral("Zoom out");
    case Action::resetView:
        break;
    }
    return QStringLiteral("Reset view");
}

void CanvasToolbar::setVertical(bool vertical) {
    if (m_vertical == vertical) return;
    m_vertical = vertical;
    relayout();
}

// The status affects colours and enabling but no geometry, so a repaint is enough.
void CanvasToolbar::setStatus(Status status) {
    if (m_status == status) return;
    m_status = status;
    update();
}

// Read by both paintEvent and activate, so a button that looks disabled also does nothing.
bool CanvasToolbar::isEnabled(Action action) const {
    switch (action) {
    case Action::undo:
        return m_status.canUndo;
    case Action::redo:
        return m_status.canRedo;
    case Action::remove:
        return m_status.hasSelection;
    default:
        return true;
    }
}

QRectF CanvasToolbar::panelRect() const {
    const double room = px(kShadowRoom);
    return QRectF(rect()).adjusted(room, room, -room, -room);
}

QRectF CanvasToolbar::buttonRect(Action action) const {
    for (const auto &item : m_items)
        if (item.action == action) return item.rect;
    return {};
}

// Moves a cursor along the bar and sizes the widget from where it ends. With px() at 1:1 and a
// horizontal bar, the first button starts at 18 + 8 = 26, the fifth ends at 206, the divider is at
// 210 and the next button starts at 215. The eleven buttons and two dividers end at 440, so the
// widget is 440 + 8 + 18 = 466 wide and 48 + 36 = 84 high.
void CanvasToolbar::relayout() {
    m_items.clear();
    const double room = px(kShadowRoom);
    double along = m_vertical ? room + px(kEndPadding) : room + px(kSidePadding);
    const double across = m_vertical ? room + px(kSidePadding) : room + px(kEndPadding);
    for (const auto &action : kOrder) {
        QRectF r;
        if (action) {
            r = m_vertical ? QRectF(across, along, px(kButton), px(kButton))
                           : QRectF(along, across, px(kButton), px(kButton));
            along += px(kButton);
        } else {
            // A divider: 1 wide and 22 long across the bar, with 4 on either side along it.
            along += px(kDividerMargin);
            // Centres the divider across the buttons: (36 - 22) / 2 = 7 on either side.
            const double offset = (px(kButton) - px(kDividerLength)) / 2;
            r = m_vertical ? QRectF(across + offset, along, px(kDividerLength), px(1))
                           : QRectF(along, across + offset, px(1), px(kDividerLength));
            along += px(1) + px(kDividerMargin);
        }
        m_items.append({action, r});
    }
    along += m_vertical ? px(kEndPadding) : px(kSidePadding);
    const double thickness =
        m_vertical ? px(kSidePadding) * 2 + px(kButton) : px(kEndPadding) * 2 + px(kButton);
    const QSizeF size =
        m_vertical ? QSizeF(thickness + 2 * room, along + room) : QSizeF(along + room, thickness + 2 * room);
    setFixedSize(qCeil(size.width()), qCeil(size.height()));
    update();
}

// The stored rectangles are already scaled by px(), so they are worked out again here.
void CanvasToolbar::environmentChanged() {
    KitWidget::environmentChanged();
    relayout();
}

// Dividers never match, so a result of 0 or more always has an action and callers may dereference
// it.
int CanvasToolbar::itemAt(QPointF point) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].action && m_items[i].rect.contains(point)) return i;
    return -1;
}

void CanvasToolbar::activate(int index) {
    if (index < 0 || index >= m_items.size() || !m_items[index].action) return;
    const Action action = *m_items[index].action;
    if (!isEnabled(action)) return;
    emit triggered(action);
}

void CanvasToolbar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const QRectF panel = panelRect();
    const double radius = px(kRadius);
    const double dpr = devicePixelRatioF();
    const QString key = QStringLiteral("%1x%2@%3/%4/%5")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(c.surface.rgba())
                            .arg(c.border.rgba());
    // The shadow and panel are painted into a pixmap and reused until the size, pixel ratio or one
    // of the two colours changes. Anything else that comes to affect the backdrop must join the
    // key, or a stale picture stays.
    if (key != m_backdropKey) {
        m_backdropKey = key;
        m_backdrop = QPixmap(size() * dpr);
        // The pixmap is sized in device pixels; setting the ratio lets the code below draw in
        // widget coordinates.
        m_backdrop.setDevicePixelRatio(dpr);
        m_backdrop.fill(Qt::transparent);
        QPainter backdrop(&m_backdrop);
        backdrop.setRenderHint(QPainter::Antialiasing);
        AppShadows::paint(backdrop, panel, radius, panelShadow());
        backdrop.setPen(QPen(c.border, px(1)));
        backdrop.setBrush(faded(c.surface, FadeLevel::heavy));
        // Half the border width is taken off each side so that the border stays within the panel.
        backdrop.drawRoundedRect(panel.adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)), radius, radius);
    }
    painter.drawPixmap(0, 0, m_backdrop);
    for (int i = 0; i < m_items.size(); ++i) {
        const auto &item = m_items[i];
        if (!item.action) {
            painter.fillRect(item.rect, c.border);
            continue;
        }
        const bool enabled = isEnabled(*item.action);
        const bool active = *item.action == Action::pen && m_status.penActive;
        if (enabled && (i == m_hovered || i == m_pressed)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.hoverFill);
            painter.drawRoundedRect(item.rect.adjusted(px(2), px(2), -px(2), -px(2)), px(8), px(8));
        }
        // The ring needs both real focus and m_showFocus, which mouse presses clear and the
        // handled keys set.
        if (m_showFocus && hasFocus() && i == m_focused) {
            painter.setPen(QPen(c.accentBlue, px(1.5)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(item.rect.adjusted(px(2), px(2), -px(2), -px(2)), px(8), px(8));
        }
        const QColor color = !enabled ? c.textTertiary : active ? c.accentBlue : c.textSecondary;
        IconFonts::paint(painter, item.rect, iconOf(*item.action), color, px(kIcon));
    }
}

bool CanvasToolbar::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = itemAt(help->pos());
        if (index >= 0) {
            // Passing the button's rectangle makes Qt hide the tip once the pointer leaves that
            // button.
            QToolTip::showText(help->globalPos(), tooltip(*m_items[index].action), this,
                               m_items[index].rect.toAlignedRect());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return KitWidget::event(event);
}

void CanvasToolbar::mouseMoveEvent(QMouseEvent *event) {
    const int index = itemAt(event->position());
    if (index != m_hovered) {
        m_hovered = index;
        update();
    }
}

void CanvasToolbar::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = itemAt(event->position());
    m_showFocus = false;
    update();
}

// A click counts only when press and release hit the same button, so sliding off cancels it.
// m_pressed is cleared before activate() emits, so slots run with the press already over.
void CanvasToolbar::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    if (pressed >= 0 && pressed == itemAt(event->position())) activate(pressed);
}

void CanvasToolbar::leaveEvent(QEvent *event) {
    KitWidget::leaveEvent(event);
    // No move event comes from outside the widget, so the highlight has to be cleared here.
    m_hovered = -1;
    update();
}

// Steps past dividers and wraps at both ends. Adding the size keeps the remainder from going
// negative: with 13 items, -1 from index 0 gives 12, and +1 from 4 lands on the divider at 5 and
// goes on to 6. The loop makes at most one full round.
void CanvasToolbar::moveFocus(int step) {
    int index = m_focused;
    for (int i = 0; i < m_items.size(); ++i) {
        index = (index + step + static_cast<int>(m_items.size())) % static_cast<int>(m_items.size());
        if (m_items[index].action) break;
    }
    m_focused = index;
    update();
}

// Left and Up, like Right and Down, act the same in both orientations. Other keys go to the base
// class.
void CanvasToolbar::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        m_showFocus = true;
        moveFocus(-1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        m_showFocus = true;
        moveFocus(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        m_showFocus = true;
        activate(m_focused);
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}

void CanvasToolbar::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    // The ring appears when focus arrives by Tab or Shift+Tab; focus gained any other way stays
    // unmarked until one of the handled keys is pressed.
    m_showFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
}

void CanvasToolbar::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    // paintEvent checks hasFocus(), so this repaint removes the ring.
    update();
}
