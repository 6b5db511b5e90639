/*
 * Paints a grip bar of 36 by 4 logical pixels through one static routine, which the widget's own
 * paint event uses too.
 */
#include "shared/widgets/bottom_sheet_handle.h"

#include "app/theme/fade_level.h"

#include <QPainter>

BottomSheetHandle::BottomSheetHandle(QWidget *parent) : KitWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A drag on the grip belongs to the sheet around it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize BottomSheetHandle::sizeHint() const {
    return QSize(ipx(36), ipx(4));
}

void BottomSheetHandle::paintBar(QPainter &painter, QPointF topCentre, double scale,
                                 const AppColors &colors) {
    // The caller's pen, brush and hints come back unchanged after the bar.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(colors.textTertiary, FadeLevel::soft));
    // Half the width goes to each side of the centre: at scale 2 the bar is 72 by 8 with radius 4,
    // so its ends are full half circles.
    painter.drawRoundedRect(QRectF(topCentre.x() - 18 * scale, topCentre.y(), 36 * scale, 4 * scale),
                            2 * scale, 2 * scale);
    painter.restore();
}

void BottomSheetHandle::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintBar(painter, QPointF(width() / 2.0, (height() - px(4)) / 2), scale(), colors());
}
