#pragma once

#include "app/theme/app_colors.h"

#include <QRectF>

class QPainter;

// A parent block's switch: the number of its open children on that day while collapsed, a
// downward chevron while expanded.
namespace TimelineParentToggle {

void paint(QPainter &painter, const QRectF &rect, bool isExpanded, int count, const AppColors &colors);

} // namespace TimelineParentToggle
