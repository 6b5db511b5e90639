#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

enum class CanvasNodeKind { block, shape, ink };

// Geometry and look shared by the node kinds. Scene units; y points down. Colours are ARGB.
struct CanvasNodeGeometry {
    std::optional<QString> id;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    int z = 0;
    std::optional<qint64> colorValue;
};

// Base of the closed set of canvas nodes; immutable, each kind copies itself.
class CanvasNode {
public:
    virtual ~CanvasNode() = default;
    CanvasNode(const CanvasNode &) = delete;
    CanvasNode &operator=(const CanvasNode &) = delete;

    virtual CanvasNodeKind nodeKind() const = 0;
    const QString &id() const { return m_id; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    // Higher lies above.
    int z() const { return m_z; }
    const std::optional<qint64> &colorValue() const { return m_colorValue; }

    QRectF rect() const { return QRectF(m_x, m_y, m_width, m_height); }
    QPointF center() const { return QPointF(m_x + m_width / 2, m_y + m_height / 2); }

    template <typename T>
    const T *as() const {
        return nodeKind() == T::kKind ? static_cast<const T *>(this) : nullptr;
    }

protected:
    explicit CanvasNode(const CanvasNodeGeometry &geometry);
    CanvasNodeGeometry geometry() const { return {m_id, m_x, m_y, m_width, m_height, m_z, m_colorValue}; }

private:
    QString m_id;
    double m_x;
    double m_y;
    double m_width;
    double m_height;
    int m_z;
    std::optional<qint64> m_colorValue;
};

using NodePtr = std::shared_ptr<const CanvasNode>;

// Arguments of the kinds' `copyWith`: an absent value keeps the field.
struct NodeGeometryChanges {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<int> z;
};
