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

void BottomSheetHandle::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(colors().textTertiary, FadeLevel::soft));
    const QRectF bar((width() - px(36)) / 2, (height() - px(4)) / 2, px(36), px(4));
    painter.drawRoundedRect(bar, px(2), px(2));
}
