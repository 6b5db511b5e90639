/*
 * Lays out and paints a toast's round icon badge with its wrapped message beside it. Measuring and
 * painting share the same wrapping and the same badge and gap sizes, so the height reported for a
 * width fits the lines painted at that width. The sizes follow the window class and interface
 * scale and are computed on each call, not stored.
 */
#include "shared/widgets/toast_content.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/text_lines.h"

#include <QPainter>

ToastContent::ToastContent(QColor color, AppIcon icon, QString message, QWidget *parent)
    : KitWidget(parent), m_color(color), m_icon(icon), m_message(std::move(message)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double ToastContent::badgeSize() const {
    return px(sizeClass() == WindowSizeClass::compact ? 36 : 40);
}
double ToastContent::gap() const {
    return px(sizeClass() == WindowSizeClass::compact ? 12 : 16);
}

QStringList ToastContent::messageLines(int width) const {
    // The text gets what the badge and gap leave over: before scaling that is the width less 48 in
    // a compact window and less 56 otherwise.
    return wrapLines(m_message, fontFor(theme().text.bodyMedium), width - badgeSize() - gap(), 3);
}

int ToastContent::heightForWidth(int width) const {
    const double lineHeight = theme().text.bodyMedium.lineHeightPx(scale());
    const double text = double(messageLines(width).size()) * lineHeight;
    // The badge sets the minimum height, so a one-line message does not cut it off.
    return qRound(std::max(badgeSize(), text));
}

void ToastContent::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double badge = badgeSize();
    const QRectF badgeRect(0, (height() - badge) / 2, badge, badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(m_color, FadeLevel::wash));
    painter.drawEllipse(badgeRect);
    IconFonts::paint(painter, badgeRect, m_icon, m_color, px(18));

    const TextStyle style = theme().text.bodyMedium.withColor(colors().textPrimary);
    const QStringList lines = messageLines(width());
    const double lineHeight = style.lineHeightPx(scale());
    const double left = badge + gap();
    // The block of lines is centred as a whole: two lines of 20 in a height of 60 start at y 10.
    double y = (height() - double(lines.size()) * lineHeight) / 2;
    painter.setFont(fontFor(style));
    painter.setPen(style.color);
    for (const QString &line : lines) {
        painter.drawText(QRectF(left, y, width() - left, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}
