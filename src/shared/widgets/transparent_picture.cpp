/*
 * Renders part of a widget, children included, into a pixmap sized in device pixels.
 */
#include "shared/widgets/transparent_picture.h"

#include <QWidget>

QPixmap transparentPicture(QWidget *widget, QRect area) {
    const double ratio = widget->devicePixelRatioF();
    // At ratio 1.5 a 100 by 40 area gets 150 by 60 pixels.
    QPixmap picture((QSizeF(area.size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(area), QWidget::DrawChildren);
    return picture;
}
