#pragma once

#include "app/theme/app_colors.h"

#include <QLinearGradient>
#include <QRectF>

namespace AppGradients {

// From the colour at the left edge of `rect` to the same colour fully transparent at the right.
QLinearGradient horizontalFade(const QColor &color, const QRectF &rect);
// The same from top to bottom.
QLinearGradient verticalFade(const QColor &color, const QRectF &rect);
// Orange, blue and green of the set at alpha 0.55, evenly spread from left to right.
QLinearGradient dayProgress(const AppColors &colors, const QRectF &rect);

} // namespace AppGradients
