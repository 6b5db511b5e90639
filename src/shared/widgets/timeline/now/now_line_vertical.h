#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

// The current-time marker of the time views: a 12 px dot with a pulsing glow and, under it, a
// 2 px bar fading to transparent at the bottom.
namespace NowLineVertical {

inline constexpr double kWidth = 12;
inline constexpr double kDot = 12;
inline constexpr double kBarWidth = 2;

// `column` is 12 wide; the dot sits at its top. `pulse` runs 0 … 1.
void paint(QPainter &painter, const QRectF &column, const QColor &color, double pulse);
// What a step of the pulse changes: the dot's glow, in the coordinates of `column`.
QRectF pulseRect(const QRectF &column);

// Where a timeline draws the marker, in frame coordinates, for content x `nowX` at the scroll;
// none when it is not shown. The scrolling line is shown up to sy 70 (and only inside the
// viewport's width), the pinned one above it.
std::optional<QRectF> scrollingColumn(double nowX, double scrollX, double scrollY, double contentHeight,
                                      std::optional<double> viewportWidth);
std::optional<QRectF> pinnedColumn(double nowX, double scrollX, double scrollY, double contentHeight);

} // namespace NowLineVertical
