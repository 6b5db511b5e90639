/*
 * Draws a rounded tile with a plus icon and hands taps to a feedback helper. The face is a static
 * function that takes its box, theme and scale, so the widget and outside views share the same
 * drawing; the focus ring is added by the widget alone.
 */
#include "shared/widgets/add_content_card.h"

#include "shared/utils/app_icon.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QPainter>
#include <QPainterPath>

AddContentCard::AddContentCard(std::function<void()> onTap, QWidget *parent) : KitWidget(parent) {
    // The radius matches the corners drawn in paintFace(); change both together.
    m_feedback = new InstantPressedFeedback(this, {.onTap = std::move(onTap), .borderRadius = 16});
    setCursor(Qt::PointingHandCursor);
}

void AddContentCard::paintFace(QPainter &painter, const QRectF &box, const AppTheme &theme, double scale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(box, 16 * scale, 16 * scale);
    painter.fillPath(path, theme.colors.chipFill);
    IconFonts::paint(painter, box, AppIcons::kAddRounded, theme.colors.textTertiary, 20 * scale);
    painter.restore();
}

void AddContentCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintFace(painter, rect(), theme(), scale());
    // Needed again, because paintFace() restores the painter's earlier hints.
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        painter.setPen(QPen(theme().primary, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        // The 1.5 wide pen is centred 1 inside the edge and covers 0.25 to 1.75, so the ring isn't
        // cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(px(1), px(1), -px(1), -px(1)), px(15), px(15));
    }
}
