/*
 * Draws and runs a round button that shows either an icon or a filled dot. The factories choose
 * between them: paintEvent draws an icon when m_icon is set and a circle in m_color otherwise.
 * Mouse and keyboard both end in the tapped signal; the pressed flag picks the fill and also
 * decides whether a release counts.
 */
#include "features/knowledge_base/presentation/database/db_glyph_button.h"

#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The tap area around the glyph: comfortable for a mouse, no wider than the row's margins allow.
constexpr double kTapArea = 24;
} // namespace

DbGlyphButton::DbGlyphButton(QWidget *parent) : KitWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

DbGlyphButton *DbGlyphButton::dot(QColor color, double diameter, QWidget *parent) {
    auto *button = new DbGlyphButton(parent);
    button->m_color = color;
    button->m_glyph = diameter;
    return button;
}

DbGlyphButton *DbGlyphButton::icon(AppIcon icon, QColor color, double size, QWidget *parent) {
    auto *button = new DbGlyphButton(parent);
    button->m_icon = icon;
    button->m_color = color;
    button->m_glyph = size;
    return button;
}

QSize DbGlyphButton::sizeHint() const {
    return QSize(ipx(kTapArea), ipx(kTapArea));
}

void DbGlyphButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    const double side = std::min(area.width(), area.height());
    // The largest circle that fits, centred, so the tap area stays round even if the widget is not
    // square.
    const QRectF circle(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    if (m_pressed || m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_pressed ? colors().pressedHighlight : colors().hoverFill);
        painter.drawEllipse(circle);
    }
    if (m_icon) {
        // The fallback colour is looked up at each paint, so a glyph without its own colour
        // follows the current look.
        IconFonts::paint(painter, circle, *m_icon, m_color.isValid() ? m_color : colors().textSecondary,
                         px(m_glyph));
    } else {
        const double d = px(m_glyph);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(circle.center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
    }
    if (hasFocus()) {
        painter.setPen(QPen(colors().accentBlue, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        // Half of the 1.5 px stroke falls outside its path, so an inset of 1 px keeps the ring
        // within the widget.
        painter.drawEllipse(circle.adjusted(px(1), px(1), -px(1), -px(1)));
    }
}

void DbGlyphButton::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    KitWidget::enterEvent(event);
}

void DbGlyphButton::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    KitWidget::leaveEvent(event);
}

void DbGlyphButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return KitWidget::mousePressEvent(event);
    // The left press stops here; passed on, it could reach the parent row and press that as well.
    m_pressed = true;
    update();
}

void DbGlyphButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_pressed) return KitWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    // Letting go outside takes the press back, as with any button.
    if (rect().contains(event->position().toPoint())) emit tapped();
}

void DbGlyphButton::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // A held key taps once; its repeats are swallowed by the return below rather than handed
        // on.
        if (!event->isAutoRepeat()) emit tapped();
        return;
    }
    KitWidget::keyPressEvent(event);
}

void DbGlyphButton::focusInEvent(QFocusEvent *event) {
    update();
    KitWidget::focusInEvent(event);
}

void DbGlyphButton::focusOutEvent(QFocusEvent *event) {
    update();
    KitWidget::focusOutEvent(event);
}
