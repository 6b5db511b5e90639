#pragma once

#include <QPointF>
#include <QSizeF>

// The view over the canvas plane: a scene point p shows at viewport point s · p + t. Viewport
// points are logical pixels (widget pixels divided by the interface scale, which applies on top).
// A plain value; every change gives a new camera.
class CanvasCamera {
public:
    static constexpr double kMinScale = 0.2;
    static constexpr double kMaxScale = 4.0;
    // The plane is a square of this many scene units from the origin.
    static constexpr double kPlaneSize = 20000;

    CanvasCamera() = default;
    CanvasCamera(double scale, QPointF translation) : m_scale(scale), m_translation(translation) {}

    // From a stored zoom and offset; a zoom outside the bounds (or not a number) is held to them,
    // as stored numbers come from other devices and older versions.
    static CanvasCamera fromStored(double zoom, QPointF offset);

    double scale() const { return m_scale; }
    QPointF translation() const { return m_translation; }
    // What the scene stores: the zoom and the negated translation.
    double storedZoom() const { return m_scale; }
    QPointF storedOffset() const { return -m_translation; }

    QPointF toViewport(QPointF scenePoint) const { return scenePoint * m_scale + m_translation; }
    QPointF toScene(QPointF viewportPoint) const;
    // A movement on screen as a movement on the plane.
    QPointF sceneDelta(QPointF viewportDelta) const;

    // Scales by `factor` about a viewport point, which keeps the scene point under it; the new
    // scale is held to the bounds.
    CanvasCamera zoomedAbout(double factor, QPointF viewportPoint) const;
    // Moves the plane by a viewport delta, never further off the plane than it already is: a
    // viewport that shows only the plane keeps doing so, and one that shows past it (after a zoom
    // or a reset) may come back but not go further out.
    CanvasCamera pannedBy(QPointF viewportDelta, QSizeF viewport) const;

    // Where a node of `size` wanted at `topLeft` may go: held on the plane, the only part that is
    // drawn, so nothing is dragged out of sight for good (at the origin when larger than the plane).
    static QPointF keptOnPlane(QPointF topLeft, QSizeF size);
    // The size a node at `topLeft` may be given: no larger than to the plane's far edges, and never
    // below `minimum`.
    static QSizeF sizeOnPlane(QPointF topLeft, QSizeF size, double minimum);

    bool operator==(const CanvasCamera &) const = default;

private:
    double m_scale = 1.0;
    QPointF m_translation;
};
