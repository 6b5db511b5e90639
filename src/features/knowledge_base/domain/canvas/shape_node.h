/*
 * Holds a canvas shape with its text and optional fill as an immutable node. Callers get it from
 * create as a shared pointer to const, so a change means a new node through copyWith.
 */
#pragma once

#include "features/knowledge_base/domain/canvas/canvas_enums.h"
#include "features/knowledge_base/domain/canvas/canvas_node.h"

class ShapeNode final : public CanvasNode {
public:
    static constexpr CanvasNodeKind kKind = CanvasNodeKind::shape;

    ShapeNode(ShapeKind shape, const CanvasNodeGeometry &geometry, QString text = {},
              std::optional<qint64> fillColorValue = std::nullopt)
        : CanvasNode(geometry), m_shape(shape), m_text(std::move(text)), m_fillColorValue(fillColorValue) {}
    static std::shared_ptr<const ShapeNode> create(ShapeKind shape, const CanvasNodeGeometry &geometry,
                                                   QString text = {},
                                                   std::optional<qint64> fillColorValue = std::nullopt) {
        return std::make_shared<const ShapeNode>(shape, geometry, std::move(text), fillColorValue);
    }

    CanvasNodeKind nodeKind() const override { return kKind; }
    /* The kind of shape, not of node; nodeKind returns the same value for every ShapeNode. */
    ShapeKind kind() const { return m_shape; }
    const QString &text() const { return m_text; }
    const std::optional<qint64> &fillColorValue() const { return m_fillColorValue; }

    /* An absent text is distinct from an empty one, so a caller can pass empty text on purpose.
       Shape and fill cannot be given here. */
    std::shared_ptr<const ShapeNode> copyWith(const NodeGeometryChanges &changes,
                                              std::optional<QString> text = std::nullopt) const;

private:
    ShapeKind m_shape;
    QString m_text;
    std::optional<qint64> m_fillColorValue;
};
