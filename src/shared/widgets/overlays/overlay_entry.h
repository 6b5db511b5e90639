#pragma once

#include "shared/widgets/kit_widget.h"

#include <QRegion>

// A floating entry of an overlay host. It decides where it sits in the host and which part of
// it takes input.
class OverlayEntry : public KitWidget {
    Q_OBJECT
public:
    using KitWidget::KitWidget;

    // Its geometry in a host of this size; the whole host by default.
    virtual QRect placement(QSize hostSize) const { return QRect(QPoint(0, 0), hostSize); }
    // The part the host shows and lets take input, in its own coordinates. The host's mask
    // clips painting as well as input, so a shadow drawn around an entry is part of it.
    virtual QRegion hitRegion() const { return rect(); }
    void place();
};
