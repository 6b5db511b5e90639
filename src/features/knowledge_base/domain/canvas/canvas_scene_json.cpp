#include "features/knowledge_base/domain/canvas/canvas_scene_json.h"

#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_json_reader.h"

namespace {

constexpr double kDefaultNodeWidth = 320;
constexpr double kDefaultNodeHeight = 120;

std::string name(auto value) {
    return json_text::toUtf8(enumName(value));
}

void appendNode(std::string &out, const CanvasNode &node) {
    Json json = Json::object();
    json["id"] = json_text::string(node.id());
    json["x"] = node.x();
    json["y"] = node.y();
    json["w"] = node.width();
    json["h"] = node.height();
    json["z"] = node.z();
    if (node.colorValue()) json["color"] = *node.colorValue();
    if (const auto *block = node.as<BlockNode>()) {
        json["kind"] = "block";
        json_text::append(out, json);
        out.pop_back(); // reopen: the block writes itself
        out += ",\"block\":";
        block->block()->appendJson(out);
        out += '}';
        return;
    }
    if (const auto *shape = node.as<ShapeNode>()) {
        json["kind"] = "shape";
        json["shape"] = name(shape->shapeKind());
        json["text"] = json_text::string(shape->text());
        if (shape->fillColorValue()) json["fill"] = *shape->fillColorValue();
    } else if (const auto *ink = node.as<InkNode>()) {
        json["kind"] = "ink";
        json["strokeWidth"] = ink->strokeWidth();
        Json points = Json::array();
        for (const auto &point : ink->points()) {
            points.push_back(point.x());
            points.push_back(point.y());
        }
        json["points"] = std::move(points);
    }
    json_text::append(out, json);
}

Json edgeToJson(const CanvasEdge &edge) {
    Json json = Json::object();
    json["id"] = json_text::string(edge.id());
    json["from"] = json_text::string(edge.from());
    json["to"] = json_text::string(edge.to());
    json["fromAnchor"] = name(edge.fromAnchor());
    json["toAnchor"] = name(edge.toAnchor());
    if (!edge.label().isEmpty()) json["label"] = json_text::string(edge.label());
    if (edge.dashed()) json["dashed"] = true;
    json["arrow"] = name(edge.arrow());
    if (edge.colorValue()) json["color"] = *edge.colorValue();
    return json;
}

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
            for (size_t i = 0; i + 1 < list->size(); i += 2) {
                const Json &x = (*list)[i];
                const Json &y = (*list)[i + 1];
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

void appendCanvasSceneJson(std::string &out, const CanvasScene &scene) {
    Json head = Json::object();
    head["zoom"] = scene.zoom();
    head["offset"] = Json::array({scene.offset().x(), scene.offset().y()});
    json_text::append(out, head);
    out.pop_back();
    out += ",\"nodes\":[";
    for (qsizetype i = 0; i < scene.nodes().size(); ++i) {
        if (i > 0) out += ',';
        appendNode(out, *scene.nodes()[i]);
    }
    out += "],\"edges\":[";
    for (qsizetype i = 0; i < scene.edges().size(); ++i) {
        if (i > 0) out += ',';
        json_text::append(out, edgeToJson(scene.edges()[i]));
    }
    out += "]}";
}

ScenePtr readCanvasScene(const Json &object, JsonFields &fields) {
    const double zoom = fields.real(object, "zoom", 1.0);
    QPointF offset;
    if (const Json *stored = JsonFields::find(object, "offset")) {
        if (stored->is_array() && stored->size() >= 2 && (*stored)[0].is_number() && (*stored)[1].is_number())
            offset = QPointF((*stored)[0].get<double>(), (*stored)[1].get<double>());
    }
    QList<NodePtr> nodes;
    if (const Json *list = fields.list(object, "nodes")) {
        for (const auto &element : *list) {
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
    if (fields.failed()) return nullptr;
    return CanvasScene::create(std::move(nodes), std::move(edges), zoom, offset);
}
