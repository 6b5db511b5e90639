/*
 * Paints one icon glyph in a square whose fixed size follows the interface scale. Icon and colour
 * changes only repaint, as neither affects the size; an environment change sets the size anew.
 */
#include "features/settings/presentation/widgets/settings_page/components/settings_icon_view.h"

#include "shared/widgets/icon_fonts.h"

#include <QPainter>

SettingsIconView::SettingsIconView(AppIcon icon, double size, QWidget *parent)
    : KitWidget(parent), m_icon(icon), m_size(size) {
    // The icon fonts have to be loaded before the first paint.
    IconFonts::ensureLoaded();
    // Clicks pass through to the widget beneath, so an icon does not block a tap on its row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

void SettingsIconView::setIcon(AppIcon icon) {
    m_icon = icon;
    update();
}

void SettingsIconView::setColor(std::optional<QColor> color) {
    m_color = std::move(color);
    update();
}

QSize SettingsIconView::sizeHint() const {
    return QSize(ipx(m_size), ipx(m_size));
}

void SettingsIconView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fallback colour is read at each paint, so an icon without its own colour follows the
    // look.
    IconFonts::paint(painter, QRectF(rect()), m_icon, m_color.value_or(colors().textSecondary), px(m_size));
}

void SettingsIconView::environmentChanged() {
    setFixedSize(sizeHint());
    KitWidget::environmentChanged();
}
