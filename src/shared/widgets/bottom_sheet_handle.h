#pragma once

#include "shared/widgets/kit_widget.h"

// The rounded grip bar at the top of a bottom sheet, centred in the width it is given.
class BottomSheetHandle final : public KitWidget {
    Q_OBJECT
public:
    explicit BottomSheetHandle(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
