/*
 * Draws a pill-shaped button and turns clicks and keys into one callback. The pointer handlers
 * keep the pressed and hovered flags and ask for a repaint, and paintEvent() picks the fill from
 * them. The callback runs on a left release inside the button, or at once when Return, Enter or
 * Space is pressed.
 */
#include "features/knowledge_base/presentation/widgets/header_pill_button.h"

#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
constexpr double kHeight = 36;
constexpr double kIconSize = 18;
constexpr double kPadding = 14;
constexpr double kGap = 6;
} // namespace

HeaderPillButton::HeaderPillButton(AppIcon icon, QColor iconColor, std::function<void()> onTap,
                                   QWidget *parent)
    : KitWidget(parent), m_icon(icon), m_iconColor(iconColor), m_onTap(std::move(onTap)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void HeaderPillButton::setLabel(const QString &label) {
    m_label = label;
    // The label decides the preferred width, so the layout must ask again; a new icon keeps its
    // fixed box and needs only a repaint.
    updateGeometry();
    update();
}

void HeaderPillButton::setIcon(AppIcon icon, QColor iconColor) {
    m_icon = icon;
    m_iconColor = iconColor;
    update();
}

QFont HeaderPillButton::labelFont() const {
    return fontFor(theme().text.labelLarge.withWeight(600));
}

QSize HeaderPillButton::sizeHint() const {
    const double text = QFontMetricsF(labelFont()).horizontalAdvance(m_label);
    // Rounded up so that a fractional text width is not cut short. At scale 1 the fixed part is 28
    // + 18 + 6 = 52, so a label 60.3 wide gives 113.
    return QSize(qCeil(px(kPadding * 2 + kIconSize + kGap) + text), ipx(kHeight));
}

void HeaderPillButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the border's width, so that the stroke, centred on the outline, stays inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5));
    painter.setPen(QPen(colors().border, px(1)));
    // Pressed wins over hovered, as both are usually set during a click.
    painter.setBrush(m_pressed   ? colors().pressedHighlight
                     : m_hovered ? colors().hoverFill
                                 : colors().cardFill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (hasFocus()) {
        painter.setPen(QPen(theme().accent, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    const QRectF icon(px(kPadding), (height() - px(kIconSize)) / 2, px(kIconSize), px(kIconSize));
    IconFonts::paint(painter, icon, m_icon, m_iconColor, px(kIconSize));
    painter.setFont(labelFont());
    painter.setPen(colors().textPrimary);
    painter.drawText(QRectF(icon.right() + px(kGap), 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_label);
}

void HeaderPillButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

void HeaderPillButton::mouseReleaseEvent(QMouseEvent *event) {
    // Only a release that follows a left press on this button counts.
    if (!m_pressed || event->button() != Qt::LeftButton) return;
    m_pressed = false;
    update();
    // Letting go outside cancels the tap. The callback comes last, after the flag is reset, so no
    // member is touched once it has run.
    if (rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}

void HeaderPillButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (m_onTap) m_onTap();
        return;
    }
    KitWidget::keyPressEvent(event);
}

void HeaderPillButton::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    KitWidget::enterEvent(event);
}

void HeaderPillButton::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    KitWidget::leaveEvent(event);
}
