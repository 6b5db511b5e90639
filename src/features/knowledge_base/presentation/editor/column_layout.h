#pragma once

#include <QList>

#include <optional>

// How the columns of a column container share a width, and what dragging a divider between two
// of them does to their ratios. Pure arithmetic, shared by painting, hit-testing and the drag.
namespace ColumnLayout {

inline constexpr double kGap = 24;
inline constexpr double kMinRatio = 0.2;

// Each column's flex: round(ratio × 1000) within [1, 1,048,576], so a ratio of 0 or below still
// shows its column and none can starve the others completely.
QList<int> flexes(const QList<double> &ratios);
// Pixel widths of the columns in `width`, gaps of `gap` between them.
QList<double> widths(const QList<double> &ratios, double width, double gap);
// The ratios after dragging divider `divider` (between columns i and i + 1) by `dx` pixels in a
// container `width` wide: the pair keeps its sum, each side at least 0.2, the other columns stay.
// None when nothing changes: no such divider, or a pair too narrow to keep both sides at 0.2.
std::optional<QList<double>> dragDivider(QList<double> ratios, int divider, double dx, double width);

} // namespace ColumnLayout
