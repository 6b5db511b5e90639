#pragma once

#include "app/theme/app_colors.h"

#include <QRectF>

class QPainter;

// A parent block's switch: the number of its open children on that day while collapsed, a
// downward chevron while expanded. `expanded` runs from 0 (badge) to 1 (chevron) while the two
// cross-fade.
namespace TimelineParentToggle {

void paint(QPainter &painter, const QRectF &rect, double expanded, int count, const AppColors &colors);

} // namespace TimelineParentToggle
