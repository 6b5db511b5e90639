/*
 * Builds linear gradients in the coordinates of the rectangle they are to fill, so each fits just
 * the rectangle it was made for.
 */
#include "app/theme/app_gradients.h"

#include "app/theme/fade_level.h"

namespace AppGradients {

QLinearGradient horizontalFade(const QColor &color, const QRectF &rect) {
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, withAlpha(color, 0));
    return gradient;
}

QLinearGradient verticalFade(const QColor &color, const QRectF &rect) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, withAlpha(color, 0));
    return gradient;
}

QLinearGradient dayProgress(const AppColors &colors, const QRectF &rect) {
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    // The middle stop splits the width into two equal blends: in a rectangle 200 wide, blue stands
    // alone at 100.
    gradient.setColorAt(0, withAlpha(colors.accentOrange, 0.55));
    gradient.setColorAt(0.5, withAlpha(colors.accentBlue, 0.55));
    gradient.setColorAt(1, withAlpha(colors.success, 0.55));
    return gradient;
}

} // namespace AppGradients
