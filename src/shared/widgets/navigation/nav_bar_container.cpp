/*
 * Gives the floating bars their frame: size, rounded fill, border, shadow and the place for the
 * content. Setters store logical pixels, applyFixedSize turns them into a fixed widget size
 * through sizeHint, and resizeEvent hands out the inner rectangle and calls layoutContent. New
 * colours or a new scale arrive through environmentChanged, which redoes shadow, size and layout
 * in that order.
 */
#include "shared/widgets/navigation/nav_bar_container.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

NavBarContainer::NavBarContainer(QWidget *parent)
    : KitWidget(parent), m_shadow(new QGraphicsDropShadowEffect(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setGraphicsEffect(m_shadow);
    // During construction this reaches only this class's version, so a subclass with its own
    // override has to call it again once its children exist.
    environmentChanged();
}

void NavBarContainer::setShadowPaintedByHost(bool byHost) {
    m_shadowByHost = byHost;
    environmentChanged();
}

double NavBarContainer::frameRadius() const {
    // The cap at half the shorter side keeps the corners round: at scale 1 a frame 54 wide gets
    // 27, not 28.
    return std::min(px(m_radius), std::min(width(), height()) / 2.0);
}

QList<BoxShadow> NavBarContainer::frameShadows() const {
    // Blur 20 and offset 8 match the effect set up in environmentChanged; change both together, or
    // a bar looks different when its host paints the shadow.
    return AppShadows::elevation(colors().shadow, px(20), QPointF(0, px(8)));
}

void NavBarContainer::setContent(QWidget *content) {
    m_content = content;
    if (content) {
        content->setParent(this);
        content->show();
    }
    applyFixedSize();
    // Called by hand because Qt sends no resize event when the size stays the same; the handler
    // ignores its argument, so null is fine.
    resizeEvent(nullptr);
}

void NavBarContainer::setRadius(double radius) {
    m_radius = radius;
    update();
}

void NavBarContainer::setFrameHeight(std::optional<double> height) {
    m_height = height;
    applyFixedSize();
}

void NavBarContainer::setFrameWidth(std::optional<double> width) {
    m_width = width;
    applyFixedSize();
}

void NavBarContainer::setPadding(QMarginsF padding) {
    m_padding = padding;
    applyFixedSize();
    resizeEvent(nullptr);
}

QSizeF NavBarContainer::contentLogicalSize() const {
    return m_content ? QSizeF(m_content->sizeHint()) / scale() : QSizeF();
}

QSize NavBarContainer::sizeHint() const {
    // Rounded once from logical pixels, so the frame is exactly its scaled size.
    const QSizeF content = contentLogicalSize();
    // The 2 is the border, 1 on each side: content 50 wide without padding gives 52. A set width
    // already includes border and padding.
    const double width = m_width.value_or(content.width() + m_padding.left() + m_padding.right() + 2);
    const double height = m_height.value_or(content.height() + m_padding.top() + m_padding.bottom() + 2);
    return {ipx(width), ipx(height)};
}

QRect NavBarContainer::contentRect() const {
    const int border = std::max(1, ipx(1));
    return rect().adjusted(border + ipx(m_padding.left()), border + ipx(m_padding.top()),
                           -border - ipx(m_padding.right()), -border - ipx(m_padding.bottom()));
}

void NavBarContainer::applyFixedSize() {
    // Without content the size is QSizeF(), whose sides are -1, so an axis that also has no set
    // size is left free.
    const QSize hint = sizeHint();
    // Width and height the content decides are fixed too; a free one is the host's to set.
    if (m_width || contentLogicalSize().width() > 0) setFixedWidth(hint.width());
    if (m_height || contentLogicalSize().height() > 0) setFixedHeight(hint.height());
    updateGeometry();
}

void NavBarContainer::resizeEvent(QResizeEvent *) {
    if (m_content) m_content->setGeometry(contentRect());
    layoutContent();
}

void NavBarContainer::environmentChanged() {
    const QColor shadow = colors().shadow;
    m_shadow->setEnabled(shadow.alpha() > 0 && !m_shadowByHost);
    m_shadow->setColor(shadow);
    m_shadow->setBlurRadius(px(20));
    m_shadow->setOffset(0, px(8));
    applyFixedSize();
    resizeEvent(nullptr);
    KitWidget::environmentChanged();
}

void NavBarContainer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = std::max(1.0, px(1));
    // A pen is centred on its path, so the box moves in by half the border to keep the whole line
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    const double radius = std::min(frameRadius(), std::min(box.width(), box.height()) / 2);
    painter.setPen(QPen(colors().glassBorder, border));
    painter.setBrush(faded(colors().glassSurface, FadeLevel::heavy));
    painter.drawRoundedRect(box, radius, radius);
}
