/*
 * Describes a connector by the ids of its two end nodes, with its look gathered in an options
 * struct whose defaults give a solid, unlabelled edge with an arrow at the end.
 */
#pragma once

#include "features/knowledge_base/domain/canvas/canvas_enums.h"

#include <QString>

#include <optional>

struct CanvasEdgeOptions {
    // When absent or a null string, the constructor generates an id.
    std::optional<QString> id;
    EdgeAnchor fromAnchor = EdgeAnchor::automatic;
    EdgeAnchor toAnchor = EdgeAnchor::automatic;
    QString label;
    bool dashed = false;
    EdgeArrow arrow = EdgeArrow::end;
    // Absent means no colour of its own, which is distinct from the value 0.
    std::optional<qint64> colorValue;
};

// A connector between two nodes, by id. Edges are only added and removed, never changed.
class CanvasEdge {
public:
    // The end ids are taken as given, without a check that such nodes exist.
    CanvasEdge(QString from, QString to, CanvasEdgeOptions options = {});

    const QString &id() const { return m_id; }
    const QString &from() const { return m_from; }
    const QString &to() const { return m_to; }
    EdgeAnchor fromAnchor() const { return m_fromAnchor; }
    EdgeAnchor toAnchor() const { return m_toAnchor; }
    const QString &label() const { return m_label; }
    bool dashed() const { return m_dashed; }
    EdgeArrow arrow() const { return m_arrow; }
    const std::optional<qint64> &colorValue() const { return m_colorValue; }

private:
    QString m_id;
    QString m_from;
    QString m_to;
    EdgeAnchor m_fromAnchor;
    EdgeAnchor m_toAnchor;
    QString m_label;
    bool m_dashed;
    EdgeArrow m_arrow;
    std::optional<qint64> m_colorValue;
};
