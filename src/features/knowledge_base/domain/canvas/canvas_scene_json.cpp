/*
 * Writes a canvas scene as JSON text and builds one from parsed JSON. Writing appends to a single
 * string, from the scene down to its nodes and edges, with each block adding its own JSON. Reading
 * goes the same way down and passes one `JsonFields` along, which collects failures on the way;
 * the scene is returned only if none was recorded. Keys, the flat point list and the enum names
 * have to stay the same on both sides, or stored pages no longer read back.
 */
#include "features/knowledge_base/domain/canvas/canvas_scene_json.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_json_reader.h"

namespace {

// Used on reading only, for nodes stored without "w" or "h"; the writer puts out both.
constexpr double kDefaultNodeWidth = 320;
constexpr double kDefaultNodeHeight = 120;

// Writes the fields common to the kinds first, then those of the node's own kind. The id key is
// spelled out by hand because no comma may come before the first key.
void appendNode(std::string &out, const CanvasNode &node) {
    out += "{\"id\":";
    json_text::appendString(out, node.id());
    json_text::appendKey(out, "x");
    json_text::appendReal(out, node.x());
    json_text::appendKey(out, "y");
    json_text::appendReal(out, node.y());
    json_text::appendKey(out, "w");
    json_text::appendReal(out, node.width());
    json_text::appendKey(out, "h");
    json_text::appendReal(out, node.height());
    json_text::appendKey(out, "z");
    json_text::appendInteger(out, node.z());
    // An absent colour leaves the key out, so that it reads back as absent and not as 0.
    if (node.colorValue()) {
        json_text::appendKey(out, "color");
        json_text::appendInteger(out, *node.colorValue());
    }
    // `as` returns null for any other kind, so at most one branch runs. A new kind needs a branch
    // here and one in `readNode`; without the first it would be stored with no "kind" at all.
    if (const auto *block = node.as<BlockNode>()) {
        out += ",\"kind\":\"block\",\"block\":";
        block->block()->appendJson(out);
    } else if (const auto *shape = node.as<ShapeNode>()) {
        out += ",\"kind\":\"shape\"";
        json_text::appendKey(out, "shape");
        json_text::appendString(out, enumName(shape->kind()));
        json_text::appendKey(out, "text");
        json_text::appendString(out, shape->text());
        if (shape->fillColorValue()) {
            json_text::appendKey(out, "fill");
            json_text::appendInteger(out, *shape->fillColorValue());
        }
    } else if (const auto *ink = node.as<InkNode>()) {
        out += ",\"kind\":\"ink\"";
        json_text::appendKey(out, "strokeWidth");
        json_text::appendReal(out, ink->strokeWidth());
        json_text::appendKey(out, "points");
        out += '[';
        // Points are flattened into one array: (1, 2) and (3, 4) become 1,2,3,4. `readNode` relies
        // on x coming before y.
        for (qsizetype i = 0; i < ink->points().size(); ++i) {
            if (i > 0) out += ',';
            json_text::appendReal(out, ink->points()[i].x());
            out += ',';
            json_text::appendReal(out, ink->points()[i].y());
        }
        out += ']';
    }
    out += '}';
}

// Label, dashes and colour are written only when set, which keeps plain edges short; the anchors
// and the arrow are written even at their defaults.
void appendEdge(std::string &out, const CanvasEdge &edge) {
    out += "{\"id\":";
    json_text::appendString(out, edge.id());
    json_text::appendKey(out, "from");
    json_text::appendString(out, edge.from());
    json_text::appendKey(out, "to");
    json_text::appendString(out, edge.to());
    json_text::appendKey(out, "fromAnchor");
    json_text::appendString(out, enumName(edge.fromAnchor()));
    json_text::appendKey(out, "toAnchor");
    json_text::appendString(out, enumName(edge.toAnchor()));
    if (!edge.label().isEmpty()) {
        json_text::appendKey(out, "label");
        json_text::appendString(out, edge.label());
    }
    if (edge.dashed()) out += ",\"dashed\":true";
    json_text::appendKey(out, "arrow");
    json_text::appendString(out, enumName(edge.arrow()));
    if (edge.colorValue()) {
        json_text::appendKey(out, "color");
        json_text::appendInteger(out, *edge.colorValue());
    }
    out += '}';
}

// Null has two meanings: a failure, which is recorded in `fields`, or a node to leave out, which
// is not. `readCanvasScene` skips the null in both cases and tells them apart by `failed()` at its
// end.
NodePtr readNode(const Json &object, JsonFields &fields) {
    const CanvasNodeGeometry geometry{.id = fields.id(object),
                                      .x = fields.real(object, "x", 0),
                                      .y = fields.real(object, "y", 0),
                                      .width = fields.real(object, "w", kDefaultNodeWidth),
                                      .height = fields.real(object, "h", kDefaultNodeHeight),
                                      .z = fields.integer<int>(object, "z", 0),
                                      .colorValue = fields.optionalInteger<qint64>(object, "color")};
    const QString kind = fields.text(object, "kind");
    if (kind == u"block") {
        const Json *block = JsonFields::find(object, "block");
        // A binary value is let through to `readBlock` as well as an object. Anything else fails
        // the whole read instead of dropping the card, since the card's content would be lost
        // unnoticed.
        if (!block || !(block->is_object() || block->is_binary())) {
            fields.fail(QStringLiteral("a block node without a block object"));
            return nullptr;
        }
        BlockPtr read = readBlock(*block, fields);
        return read ? BlockNode::create(std::move(read), geometry) : nullptr;
    }
    if (kind == u"shape") {
        return ShapeNode::create(fields.enumeration(object, "shape", ShapeKind::rectangle), geometry,
                                 fields.text(object, "text"), fields.optionalInteger<qint64>(object, "fill"));
    }
    if (kind == u"ink") {
        QList<QPointF> points;
        if (const Json *list = fields.list(object, "points")) {
            // Writing the test as `i + 1 < size` also holds for an empty list, where `size - 1`
            // would wrap round. An unpaired last number is ignored: 1,2,3 gives the single point
            // (1, 2).
            for (size_t i = 0; i + 1 < list->size(); i += 2) {
                const Json &x = (*list)[i];
                const Json &y = (*list)[i + 1];
                // Checked first because `get<double>` throws on a string, for example.
                if (!x.is_number() || !y.is_number()) {
                    fields.wrongType("points");
                    return nullptr;
                }
                points.append(QPointF(x.get<double>(), y.get<double>()));
            }
        }
        return InkNode::create(std::move(points), geometry, fields.real(object, "strokeWidth", 3.0));
    }
    return nullptr; // a kind this version does not know is dropped
}

} // namespace

// Appends to `out` without clearing it, so the scene can be embedded in a larger text. An empty
// scene is written too, with two empty arrays.
void appendCanvasSceneJson(std::string &out, const CanvasScene &scene) {
    out += "{\"zoom\":";
    json_text::appendReal(out, scene.zoom());
    json_text::appendKey(out, "offset");
    out += '[';
    json_text::appendReal(out, scene.offset().x());
    out += ',';
    json_text::appendReal(out, scene.offset().y());
    out += ']';
    json_text::appendKey(out, "nodes");
    out += '[';
    for (qsizetype i = 0; i < scene.nodes().size(); ++i) {
        if (i > 0) out += ',';
        appendNode(out, *scene.nodes()[i]);
    }
    out += ']';
    json_text::appendKey(out, "edges");
    out += '[';
    for (qsizetype i = 0; i < scene.edges().size(); ++i) {
        if (i > 0) out += ',';
        appendEdge(out, scene.edges()[i]);
    }
    out += "]}";
}

ScenePtr readCanvasScene(const Json &object, JsonFields &fields) {
    const double zoom = fields.real(object, "zoom", 1.0);
    QPointF offset;
    // A missing or malformed offset leaves the view at (0, 0) and records no failure, as no page
    // content depends on it.
    if (const Json *stored = JsonFields::find(object, "offset")) {
        if (stored->is_array() && stored->size() >= 2 && (*stored)[0].is_number() && (*stored)[1].is_number())
            offset = QPointF((*stored)[0].get<double>(), (*stored)[1].get<double>());
    }
    QList<NodePtr> nodes;
    if (const Json *list = fields.list(object, "nodes")) {
        for (const auto &element : *list) {
            // Stops at once, since an element that is not an object has no fields to read.
            if (!element.is_object()) {
                fields.wrongType("nodes");
                return nullptr;
            }
            if (NodePtr node = readNode(element, fields)) nodes.append(std::move(node));
        }
    }
    QList<CanvasEdge> edges;
    if (const Json *list = fields.list(object, "edges")) {
        for (const auto &element : *list) {
            if (!element.is_object()) {
                fields.wrongType("edges");
                return nullptr;
            }
            // The ends are stored as read, without matching them against the nodes above. An edge
            // without "dashed" reads as solid, which is how the writer stores one.
            edges.append(
                CanvasEdge(fields.text(element, "from"), fields.text(element, "to"),
                           {.id = fields.id(element),
                            .fromAnchor = fields.enumeration(element, "fromAnchor", EdgeAnchor::automatic),
                            .toAnchor = fields.enumeration(element, "toAnchor", EdgeAnchor::automatic),
                            .label = fields.text(element, "label"),
                            .dashed = fields.boolean(element, "dashed", false),
                            .arrow = fields.enumeration(element, "arrow", EdgeArrow::end),
                            .colorValue = fields.optionalInteger<qint64>(element, "color")}));
        }
    }
    // The one place where failures recorded by the field readers, including those inside nodes and
    // blocks, turn into a null scene, so a partly read scene is not returned.
    if (fields.failed()) return nullptr;
    return CanvasScene::create(std::move(nodes), std::move(edges), zoom, offset);
}
