#pragma once

#include "shared/widgets/kit_widget.h"

class QPainter;

// The rounded grip bar at the top of a bottom sheet, centred in the width it is given.
class BottomSheetHandle final : public KitWidget {
    Q_OBJECT
public:
    explicit BottomSheetHandle(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The bar with its top edge centred at `topCentre`, for a sheet that paints its own handle.
    static void paintBar(QPainter &painter, QPointF topCentre, double scale, const AppColors &colors);

protected:
    void paintEvent(QPaintEvent *event) override;
};
