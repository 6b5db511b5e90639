/*
 * Paints a circle holding either a picture or the initial worked out once from the name. The
 * logical diameter is kept so that the fixed size can be computed again when the scale changes.
 * Setting an image only asks for a repaint, and paintEvent then chooses between picture and
 * initial.
 */
#include "features/settings/presentation/widgets/settings_page/components/settings_avatar.h"

#include "features/settings/presentation/utils/settings_style.h"

#include <QPainter>
#include <QPainterPath>

SettingsAvatar::SettingsAvatar(const std::optional<QString> &name, double diameter, QWidget *parent)
    : KitWidget(parent), m_initial(initialOf(name)), m_diameter(diameter) {
    setObjectName(QStringLiteral("avatar"));
    // The initial is painted, not held in a label, so it is also given as text for assistive
    // tools.
    setAccessibleName(m_initial);
    setFixedSize(ipx(diameter), ipx(diameter));
}

QString SettingsAvatar::initialOf(const std::optional<QString> &name) {
    if (!name || name->isEmpty()) return QStringLiteral("?");
    // A whole character, not half of a surrogate pair.
    const qsizetype length = name->at(0).isHighSurrogate() && name->size() > 1 ? 2 : 1;
    return name->left(length).toUpper();
}

void SettingsAvatar::setImage(QImage image) {
    m_image = std::move(image);
    update();
}

void SettingsAvatar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_image.isNull()) {
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        // The clip must be set before drawing, or the square picture would cover the corners
        // outside the circle.
        painter.setClipPath(circle);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Cropped to a centred square, then filling the circle.
        const int side = std::min(m_image.width(), m_image.height());
        // A 300 by 200 image gives a side of 200 and the square starting at (50, 0), so 50 pixels
        // are lost on the left and right and none are stretched.
        const QRect square((m_image.width() - side) / 2, (m_image.height() - side) / 2, side, side);
        painter.drawImage(QRectF(rect()), m_image, square);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().softFill(SettingsStyle::accent()));
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(SettingsStyle::accent());
    // The letter follows the avatar's size: a diameter of 40 asks for a text size of 18.
    painter.setFont(fontFor(theme().text.titleMedium.withSize(m_diameter * 0.45).withWeight(600)));
    painter.drawText(rect(), Qt::AlignCenter, m_initial);
}

void SettingsAvatar::environmentChanged() {
    setFixedSize(ipx(m_diameter), ipx(m_diameter));
    KitWidget::environmentChanged();
}
