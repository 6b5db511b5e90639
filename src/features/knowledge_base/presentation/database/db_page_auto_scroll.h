#pragma once

#include <QPointF>

class QWidget;

// A database view never scrolls vertically itself; while something is dragged in it, the page
// around it follows the pointer near its top and bottom edges.
namespace DbPageAutoScroll {

// Steps the nearest enclosing scroll area by `step` when `point` (in `from`'s coordinates) lies
// within `zone` of its viewport's top or bottom. True when the page moved.
bool nudge(QWidget *from, QPointF point, int zone, int step);

} // namespace DbPageAutoScroll
