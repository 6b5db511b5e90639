/*
 * Draws a row with an icon and a label, and turns a left click or an accepted key into the host's
 * callback. The setters store values and ask for a repaint; the label is shortened while painting,
 * so it follows the row's current width without any stored state.
 */
#include "shared/widgets/navigation/side_nav_row.h"

#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/navigation/nav_bar_focus.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double kRowHeight = 44;
// In the row the icon's centre lies at 14 + 26 / 2 = 27, half of a 54-pixel box.
constexpr double kLeading = 14; // puts the icon's centre where the narrow rail draws it
constexpr double kIconSize = 26;
constexpr double kGap = 8;
} // namespace

SideNavRow::SideNavRow(QWidget *parent) : KitWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    NavBarFocus::makeReachable(this);
    environmentChanged();
}

void SideNavRow::setIcon(AppIcon icon, std::optional<double> fill, std::optional<int> weight) {
    m_icon = icon;
    m_fill = fill;
    m_weight = weight;
    update();
}

void SideNavRow::setLabel(QString label) {
    m_label = std::move(label);
    // Drops the previous tooltip with the old label, so a caller that wants one has to set it
    // after the label.
    setToolTip({});
    update();
}

void SideNavRow::setColors(QColor iconColor, QColor labelColor, int labelWeight) {
    m_iconColor = iconColor;
    m_labelColor = labelColor;
    m_labelWeight = labelWeight;
    update();
}

QRectF SideNavRow::labelRect() const {
    const double left = px(kLeading + kIconSize + kGap);
    // At scale 1 the label starts at 14 + 26 + 8 = 48, and a row 153 wide leaves it 153 - 48 - 4 =
    // 101. A row too narrow gives 0, not a negative width.
    return QRectF(left, 0, std::max(0.0, width() - left - px(4)), height());
}

QString SideNavRow::elidedLabel() const {
    // Must be the font paintEvent draws with, or the measured text would not match the space it
    // fills.
    const QFont font = fontFor(theme().text.labelMedium.withWeight(m_labelWeight));
    return QFontMetricsF(font).elidedText(m_label, Qt::ElideRight, labelRect().width());
}

void SideNavRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF iconBox(px(kLeading), (height() - px(kIconSize)) / 2, px(kIconSize), px(kIconSize));
    IconFonts::paint(painter, iconBox, m_icon, m_iconColor, px(kIconSize), m_fill, m_weight);
    painter.setFont(fontFor(theme().text.labelMedium.withWeight(m_labelWeight)));
    painter.setPen(m_labelColor);
    painter.drawText(labelRect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, elidedLabel());
    // Painted last so the ring lies over the icon and label.
    if (hasFocus()) NavBarFocus::paintRing(painter, rect(), this);
}

void SideNavRow::keyPressEvent(QKeyEvent *event) {
    if (NavBarFocus::activates(*event)) {
        if (m_onTap) m_onTap();
        // The key counts as handled even without a callback, so it does not travel on to the
        // parent.
        return;
    }
    KitWidget::keyPressEvent(event);
}

void SideNavRow::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    update();
}

void SideNavRow::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    update();
}

void SideNavRow::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void SideNavRow::environmentChanged() {
    // Only the height is fixed here; the panel sets the width when it lays out its rows.
    setFixedHeight(ipx(kRowHeight));
    KitWidget::environmentChanged();
}
