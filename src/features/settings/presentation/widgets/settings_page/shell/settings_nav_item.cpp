/*
 * Paints one entry of a settings rail and keeps its selection and focus state. The tap callback is
 * handed to the feedback object, and nothing here selects the entry on a tap, so the owner has to
 * call setSelected. Selection and focus ring are drawn independently, and an entry can show both.
 * Painting reads its sizes afresh, while the fixed height and the feedback's radius are set again
 * on each environment change.
 */
#include "features/settings/presentation/widgets/settings_page/shell/settings_nav_item.h"

#include "features/settings/presentation/utils/settings_style.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QFocusEvent>
#include <QPainter>

SettingsNavItem::SettingsNavItem(AppIcon icon, QString label, std::function<void()> onTap, QWidget *parent)
    : KitWidget(parent), m_icon(icon), m_label(std::move(label)),
      m_feedback(new InstantPressedFeedback(this, {.onTap = std::move(onTap)})) {
    IconFonts::ensureLoaded();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Sets the height and the feedback's radius for the first time, so it has to come after
    // m_feedback is created.
    environmentChanged();
}

void SettingsNavItem::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    update();
}

void SettingsNavItem::setLabel(const QString &label) {
    m_label = label;
    setAccessibleName(label);
    update();
}

QSize SettingsNavItem::sizeHint() const {
    return QSize(ipx(190), ipx(40));
}

void SettingsNavItem::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(px(8), px(2), -px(8), -px(2));
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().hoverFill);
        painter.drawRoundedRect(box, px(10), px(10));
    }
    if (showsFocusRing()) {
        painter.setPen(QPen(SettingsStyle::accent(), 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel in on each side keeps the 1 wide pen inside the box.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), px(10), px(10));
    }
    const QRectF icon(box.left() + px(10), box.center().y() - px(10), px(20), px(20));
    IconFonts::paint(painter, icon, m_icon, m_selected ? SettingsStyle::accent() : colors().textTertiary,
                     px(20));
    const QFont font = fontFor(theme().text.bodyMedium.withWeight(m_selected ? 600 : 400));
    painter.setFont(font);
    painter.setPen(m_selected ? colors().textPrimary : colors().textSecondary);
    // The 18 is the gap of 10 after the icon plus 8 left free at the right edge of the box.
    const QRectF text(icon.right() + px(10), box.top(), box.right() - icon.right() - px(18), box.height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(font).elidedText(m_label, Qt::ElideRight, text.width()));
}

// Tab turns the ring on and a mouse click turns it off; a window activation or a closing popup
// leaves the flag as it was.
void SettingsNavItem::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    // The window coming back gives the focus back as it was.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    update();
}

void SettingsNavItem::environmentChanged() {
    setFixedHeight(ipx(40));
    m_feedback->setBorderRadius(px(10));
    KitWidget::environmentChanged();
}
