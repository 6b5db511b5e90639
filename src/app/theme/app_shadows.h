#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

struct BoxShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;

    bool operator==(const BoxShadow &) const = default;
};

namespace AppShadows {

QList<BoxShadow> elevation(const QColor &color, double blurRadius = 20, QPointF offset = {0, 4});
QList<BoxShadow> overlayAdaptive(bool isDark);
QList<BoxShadow> modalAdaptive(bool isDark);
QList<BoxShadow> selectionGlow(const QColor &color);
QList<BoxShadow> dragGlow(const QColor &color);
// A surface lifted off its place while it is dragged, `t` of the way up (0 … 1). Black in every
// look, as a shadow on the dark bars still has to show.
QList<BoxShadow> lifted(double t);
// `t` runs from 0 to 1 over a pulse.
QList<BoxShadow> pulseGlow(const QColor &color, double t);

// The shadows at an interface scale: offsets, blurs and spreads are logical pixels.
QList<BoxShadow> scaled(QList<BoxShadow> shadows, double scale);

// How far a shadow reaches past its box on each side, so a widget can leave room for it.
double extent(const BoxShadow &shadow);

// Paints the shadows of a rounded box (in the painter's coordinates) blurred like a Gaussian of
// sigma = blur / 2; nothing is drawn inside the box.
void paint(QPainter &painter, const QRectF &box, double radius, const QList<BoxShadow> &shadows);

} // namespace AppShadows
