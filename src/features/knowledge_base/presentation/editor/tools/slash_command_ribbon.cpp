/*
 * Lays the command catalogue out as one row of icon-and-title items inside a rounded strip, paints
 * it and turns clicks into signals. Item rects are measured once in content coordinates, and
 * painting, tooltips, hover and clicks shift them by the same scroll offset, so what is drawn and
 * what is hit agree. A change of catalogue or environment measures the row again and brings the
 * scroll back into range. A click must start and end on one item before its command is looked up
 * and one of three signals is emitted.
 */
#include "features/knowledge_base/presentation/editor/tools/slash_command_ribbon.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {
// Space above the strip inside the widget, so that the shadow has somewhere to be drawn; it takes
// no clicks.
constexpr double kShadowRoom = 24;
constexpr double kIcon = 18;
constexpr double kItemPadding = 12;
constexpr double kIconGap = 8;
constexpr double kItemRadius = 12;
// A notch of a plain wheel moves about two items.
constexpr double kWheelStep = 120;
} // namespace

SlashCommandRibbon::SlashCommandRibbon(QWidget *parent) : OverlayEntry(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
}

void SlashCommandRibbon::setCatalogue(bool showPageTitle, bool russian) {
    // A repeated call keeps the scroll and hover. The empty check is needed because both flags
    // start as false: a first call with false, false would otherwise match them and leave the
    // strip without commands.
    if (!m_commands.isEmpty() && showPageTitle == m_showPageTitle && russian == m_russian) return;
    m_showPageTitle = showPageTitle;
    m_russian = russian;
    m_commands = buildSlashCommands(russian, showPageTitle);
    // Both hold indices into the old list. With "Page title" added in front, each following
    // command moves up by one, so a kept index would point at its neighbour.
    m_hovered.reset();
    m_pressed.reset();
    relayout();
}

void SlashCommandRibbon::setBottom(double hostY) {
    m_bottom = hostY;
    place();
}

// Adds up upwards from the bottom edge. At a scale of 1 the height is 24 + 48 + 6 = 78, so a
// bottom of 600 puts the widget at y 522 to 600 and the strip itself at 546 to 594.
QRect SlashCommandRibbon::placement(QSize hostSize) const {
    const double height = px(kShadowRoom) + px(kHeight) + px(kMargin);
    return QRectF(0, m_bottom - height, hostSize.width(), height).toAlignedRect();
}

QRectF SlashCommandRibbon::stripRect() const {
    return QRectF(px(kMargin), px(kShadowRoom), width() - 2 * px(kMargin), px(kHeight));
}

// Leaves out the shadow room and the margins around the strip, and is empty while there are no
// commands to click.
QRegion SlashCommandRibbon::hitRegion() const {
    return m_commands.isEmpty() ? QRegion() : QRegion(stripRect().toAlignedRect());
}

void SlashCommandRibbon::environmentChanged() {
    relayout();
    place();
    OverlayEntry::environmentChanged();
}

// Turns titles into item rects, so it must run again when the commands, the font or the scale
// change. At a scale of 1, a title 60.3 wide gives 12 + 18 + 8 + 60.3 + 12 = 110.3, rounded up to
// 111; the first item starts at 6 and the second at 6 + 111 + 4 = 121.
void SlashCommandRibbon::relayout() {
    m_items.clear();
    const QFontMetricsF metrics(fontFor(theme().text.labelLarge));
    const double itemHeight = px(kHeight) - 2 * px(kMargin);
    double x = px(kMargin);
    for (const SlashCommand &command : m_commands) {
        const double width = px(kItemPadding) + px(kIcon) + px(kIconGap) +
                             metrics.horizontalAdvance(command.title) + px(kItemPadding);
        m_items.append(QRectF(x, px(kMargin), std::ceil(width), itemHeight));
        x += std::ceil(width) + px(kItemGap);
    }
    m_contentWidth = m_items.isEmpty() ? 0 : m_items.last().right() + px(kMargin);
    // A shorter catalogue or narrower titles can leave the old offset past the new end.
    m_scroll = std::clamp(m_scroll, 0.0, maxScroll());
    update();
}

// Zero when the row fits. Content 900 wide in a strip of 388 can move by 512.
double SlashCommandRibbon::maxScroll() const {
    return std::max(0.0, m_contentWidth - stripRect().width());
}

void SlashCommandRibbon::scrollTo(double offset) {
    // Clamped before the comparison, so pushing on at either end changes nothing and asks for no
    // repaint.
    offset = std::clamp(offset, 0.0, maxScroll());
    if (offset == m_scroll) return;
    m_scroll = offset;
    update();
}

QRectF SlashCommandRibbon::itemRect(int index) const {
    if (index < 0 || index >= m_items.size()) return {};
    const QRectF strip = stripRect();
    return m_items[index].translated(strip.left() - m_scroll, strip.top());
}

std::optional<int> SlashCommandRibbon::itemAt(QPointF point) const {
    // Items scrolled partly out of the strip still have rects reaching into the widget's margin,
    // where nothing of them is painted; this check keeps them from being hit there. A point in the
    // gap between two items also gives no index.
    if (!stripRect().contains(point)) return std::nullopt;
    for (int i = 0; i < m_items.size(); ++i) {
        if (itemRect(i).contains(point)) return i;
    }
    return std::nullopt;
}

void SlashCommandRibbon::paintEvent(QPaintEvent *) {
    if (m_commands.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const QRectF strip = stripRect();
    const double radius = px(kRadius);
    AppShadows::paint(painter, strip, radius,
                      AppShadows::elevation(faded(c.shadow, FadeLevel::wash), px(24), {0, px(8)}));
    QPainterPath shape;
    shape.addRoundedRect(strip, radius, radius);
    painter.fillPath(shape, c.popupSurface());
    painter.save();
    // Items cut off at either end follow the strip's rounded corners. The clip is dropped again
    // before the border is drawn.
    painter.setClipPath(shape);
    const QFont font = fontFor(theme().text.labelLarge);
    painter.setFont(font);
    for (int i = 0; i < m_items.size(); ++i) {
        const QRectF item = itemRect(i);
        if (item.right() < strip.left() || item.left() > strip.right()) continue;
        if (m_hovered == i) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(faded(c.separator(), FadeLevel::half));
            painter.drawRoundedRect(item, px(kItemRadius), px(kItemRadius));
        }
        const QRectF icon(item.left() + px(kItemPadding), item.center().y() - px(kIcon) / 2, px(kIcon),
                          px(kIcon));
        IconFonts::paint(painter, icon, m_commands[i].icon, c.textSecondary, px(kIcon));
        painter.setPen(c.textPrimary);
        // The rect takes what the layout reserved for the title plus one pixel: for the item 111
        // wide, 111 - 12 - 30 - 8 + 1 = 62 for a text of 60.3.
        painter.drawText(QRectF(icon.right() + px(kIconGap), item.top(),
                                item.right() - px(kItemPadding) - icon.right() - px(kIconGap) + 1,
                                item.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_commands[i].title);
    }
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(c.separator(), px(1)));
    // Half the pen's width, so the whole stroke falls inside the strip's edge.
    const double inset = px(0.5);
    painter.drawRoundedRect(strip.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

bool SlashCommandRibbon::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const auto index = itemAt(help->pos())) {
            QToolTip::showText(help->globalPos(), m_commands[*index].title, this,
                               itemRect(*index).toAlignedRect());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return OverlayEntry::event(event);
}

void SlashCommandRibbon::mouseMoveEvent(QMouseEvent *event) {
    const auto index = itemAt(event->position());
    setCursor(index ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (index != m_hovered) {
        m_hovered = index;
        update();
    }
}

void SlashCommandRibbon::leaveEvent(QEvent *) {
    if (m_hovered) {
        m_hovered.reset();
        update();
    }
}

void SlashCommandRibbon::mousePressEvent(QMouseEvent *event) {
    // Taken here so that the press never reaches the editor beneath and moves its caret.
    event->accept();
    m_pressed = event->button() == Qt::LeftButton ? itemAt(event->position()) : std::nullopt;
}

void SlashCommandRibbon::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    // Cleared before anything else, so a release of any button ends the press. Pressing item 2 and
    // letting go over item 3 runs nothing.
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed) return;
    if (itemAt(event->position()) == pressed) run(*pressed);
}

void SlashCommandRibbon::run(int index) {
    // A copy, so a slot that replaces the catalogue while the signal is being handled doesn't pull
    // the command away. "Page title" is tested first because it carries neither a text type nor an
    // insert type.
    const SlashCommand command = m_commands.value(index);
    if (command.isPageTitle) {
        emit pageTitleChosen();
    } else if (command.textType) {
        emit textTypeChosen(*command.textType);
    } else if (command.insertType) {
        emit insertTypeChosen(*command.insertType);
    }
}

void SlashCommandRibbon::wheelEvent(QWheelEvent *event) {
    event->accept();
    // Sideways gestures move it as they are; an upright wheel (with or without Shift) is read
    // as sideways too, since the strip has nothing to scroll upright.
    double step = 0;
    if (!event->pixelDelta().isNull()) {
        const QPoint delta = event->pixelDelta();
        step = delta.x() != 0 ? delta.x() : delta.y();
    } else {
        const QPoint delta = event->angleDelta();
        // An ordinary notch reports 120, which gives a step of 120 at a scale of 1. Turning the
        // wheel up is positive and is subtracted below, so an offset of 200 goes to 80, towards
        // the start.
        step = (delta.x() != 0 ? delta.x() : delta.y()) / 120.0 * px(kWheelStep);
    }
    scrollTo(m_scroll - step);
}
