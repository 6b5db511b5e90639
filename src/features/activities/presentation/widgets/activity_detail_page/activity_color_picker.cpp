/*
 * Draws a row of colour circles that wraps to the width, and reports the one chosen by mouse or
 * keyboard. layoutFor is the single source of geometry: painting, hit testing and the height all
 * call it afresh, so they agree at the current width without a cached layout to keep in step. Two
 * states stay apart: the selection follows from m_value, while m_focused is the circle the keys
 * act on. Choosing goes through choose, which calls the callback and leaves m_value as it was.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_color_picker.h"

#include "app/theme/app_shadows.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace {
// One more than the palette, for the no-colour circle at index 0; palette entry i therefore stands
// at circle i + 1.
constexpr int kCircles = int(kActivityPalette.size()) + 1;
// Room above and below the frame.
constexpr double kMargin = 4;
} // namespace

ActivityColorPicker::ActivityColorPicker(std::optional<qint64> value,
                                         std::function<void(std::optional<qint64>)> onSelected, bool desktop,
                                         QWidget *parent)
    : KitWidget(parent), m_value(value), m_onSelected(std::move(onSelected)), m_desktop(desktop) {
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Narrower widths wrap onto more lines, so the parent layout has to ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A value off the palette has no circle, so the keys then start from the no-colour one.
    m_focused = selectedIndex().value_or(0);
}

std::optional<int> ActivityColorPicker::selectedIndex() const {
    if (!m_value) return 0;
    for (int i = 0; i < int(kActivityPalette.size()); ++i)
        if (kActivityPalette[i] == *m_value) return i + 1;
    return std::nullopt;
}

ActivityColorPicker::Layout ActivityColorPicker::layoutFor(double width) const {
    const double size = px(m_desktop ? 22 : 28);
    const double gap = px(m_desktop ? 8 : 10);
    const double padX = px(10);
    const double padY = px(m_desktop ? 4 : 10);
    // The step from one circle to the next. A line of n circles is n * room - gap wide, as no gap
    // follows the last.
    const double room = size + gap;
    const double top = px(kMargin);
    Layout layout;
    if (m_desktop) {
        // One pill at the end of the row; its lines end at its right side.
        const int perLine = std::max(1, int((width - 2 * padX + gap) / room));
        // Rounds up. With px at factor 1 and a width of 200, 6 circles fit on a line, so 11 need 2
        // lines; the frame is 192 wide and 60 high. The lower bound of 1 on perLine keeps this
        // division valid at very small widths.
        const int lines = (kCircles + perLine - 1) / perLine;
        const double inner = std::min(kCircles, perLine) * room - gap;
        layout.frame = QRectF(width - inner - 2 * padX, top, inner + 2 * padX, lines * room - gap + 2 * padY);
        for (int i = 0; i < kCircles; ++i) {
            const int line = i / perLine;
            const int inLine = std::min(perLine, kCircles - line * perLine);
            // Each line is measured by its own count, so a short last line also ends at the right:
            // in that example its 5 circles take 142 and start at x 48.
            const double x0 = layout.frame.right() - padX - (inLine * room - gap);
            layout.circles.append(QRectF(x0 + (i % perLine) * room, top + padY + line * room, size, size));
        }
        return layout;
    }
    // The box fills the row: the no-colour circle first, the colours wrapped beside it.
    const double left = padX + room;
    // Only the colours wrap, and each line starts at left, which keeps the column under the
    // no-colour circle empty. With px at factor 1 and a width of 320, 7 fit on a line, so the 10
    // colours take 2 lines and the box is 86 high.
    const int perLine = std::max(1, int((width - left - padX + gap) / room));
    const int colours = kCircles - 1;
    const int lines = (colours + perLine - 1) / perLine;
    layout.frame = QRectF(0, top, width, lines * room - gap + 2 * padY);
    layout.circles.append(QRectF(padX, top + padY, size, size));
    for (int i = 0; i < colours; ++i)
        layout.circles.append(
            QRectF(left + (i % perLine) * room, top + padY + (i / perLine) * room, size, size));
    return layout;
}

QRectF ActivityColorPicker::circleRect(int index) const {
    // An index out of range gives a null rectangle, as QList::value falls back to a default one.
    return layoutFor(width()).circles.value(index);
}

QRectF ActivityColorPicker::frameRect() const {
    return layoutFor(width()).frame;
}

QSize ActivityColorPicker::sizeHint() const {
    const double size = px(m_desktop ? 22 : 28);
    const double gap = px(m_desktop ? 8 : 10);
    // Wide enough for all circles on one line: 11 * 30 - 8 + 20 = 342 on desktop with px at factor
    // 1.
    const int width = int(std::ceil(kCircles * (size + gap) - gap + 2 * px(10)));
    return QSize(width, heightForWidth(width));
}

int ActivityColorPicker::heightForWidth(int width) const {
    // The frame's bottom already includes the margin above it, so only the lower one is added.
    return int(std::ceil(layoutFor(width).frame.bottom() + px(kMargin)));
}

void ActivityColorPicker::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const Layout layout = layoutFor(width());
    // The half-pixel inset keeps the 1 px outline inside the frame instead of straddling its edge.
    const QRectF frame = layout.frame.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(c.separator(), 1));
    painter.setBrush(m_desktop ? QBrush(c.popupSurface()) : QBrush(Qt::NoBrush));
    const double radius = m_desktop ? std::min(frame.height() / 2, px(16)) : px(12);
    painter.drawRoundedRect(frame, radius, radius);
    const std::optional<int> selected = selectedIndex();
    for (int i = 0; i < layout.circles.size(); ++i) {
        const QRectF box = layout.circles[i];
        // An empty selection equals no index, so a value off the palette leaves every circle
        // unmarked.
        const bool on = selected == i;
        if (i == 0) {
            painter.setPen(QPen(on ? c.textPrimary : c.separator(), on ? px(2) : 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(1, 1, -1, -1));
            IconFonts::paint(painter, box, ActivityDetailIcons::kBlocked, c.textTertiary, box.width() * 0.6);
        } else {
            const QColor color = QColor::fromRgba(quint32(kActivityPalette[i - 1]));
            // The glow goes down before the disc, which then covers its middle.
            if (on)
                AppShadows::paint(painter, box, box.width() / 2,
                                  AppShadows::scaled(AppShadows::selectionGlow(color), scale()));
            painter.setPen(on ? QPen(c.textPrimary, px(2)) : Qt::NoPen);
            painter.setBrush(color);
            // The pen is centred on the outline, so a 2 px ring needs an inset of 1 to end at the
            // box's edge.
            painter.drawEllipse(on ? box.adjusted(px(1), px(1), -px(1), -px(1)) : box);
        }
        if (hasFocus() && i == m_focused) {
            painter.setPen(QPen(theme().primary, px(1.5), Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(-px(4), -px(4), px(4), px(4)));
        }
    }
}

void ActivityColorPicker::choose(int index) {
    if (!m_onSelected) return;
    // Called through a local copy, so the function being run outlives the member if the callback
    // destroys this widget.
    auto report = m_onSelected;
    report(index == 0 ? std::nullopt : std::optional<qint64>(kActivityPalette[index - 1]));
}

namespace {

std::optional<int> colorCircleAt(const QList<QRectF> &circles, QPointF point) {
    for (int i = 0; i < circles.size(); ++i)
        if (circles[i].contains(point)) return i;
    return std::nullopt;
}

} // namespace

void ActivityColorPicker::mousePressEvent(QMouseEvent *event) {
    event->accept();
    // A press with another button clears the stored circle, so a later release cannot complete an
    // earlier press.
    m_pressed = event->button() == Qt::LeftButton
                    ? colorCircleAt(layoutFor(width()).circles, event->position())
                    : std::nullopt;
}

void ActivityColorPicker::mouseReleaseEvent(QMouseEvent *event) {
    // A click: pressed and let go with the primary button on the same circle.
    const std::optional<int> down = std::exchange(m_pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !down) return;
    // A release off the circles gives none, which also differs from the pressed index, so dragging
    // away cancels the click.
    if (colorCircleAt(layoutFor(width()).circles, event->position()) != down) return;
    // The keys carry on from the clicked circle. This is set before choose, after which no member
    // is touched.
    m_focused = *down;
    choose(*down);
}

void ActivityColorPicker::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
        // Left and Right stop at the ends rather than going round, and follow index order across
        // wrapped lines. They only move the focus ring; nothing is reported until Space, Return or
        // Enter.
        m_focused = std::max(0, m_focused - 1);
        update();
        return;
    case Qt::Key_Right:
        m_focused = std::min(kCircles - 1, m_focused + 1);
        update();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(m_focused);
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}
