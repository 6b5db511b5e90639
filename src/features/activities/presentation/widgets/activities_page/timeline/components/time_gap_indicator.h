#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The free time between two rows of the compact day timeline: the gap's text centred between
// two dotted lines.
namespace TimeGapIndicator {

inline constexpr double kHeight = 70;
// Gaps up to this many minutes get a plain spacer instead.
inline constexpr int kSpacerUpTo = 5;
inline constexpr double kSpacerHeight = 12;
inline constexpr double kTextPadding = 8;
inline constexpr double kLineGap = 4;

struct Look {
    QFont font;
    QColor text;
    QColor dots;
};

void paint(QPainter &painter, const QRectF &area, const QString &text, const Look &look, double scale);

} // namespace TimeGapIndicator
