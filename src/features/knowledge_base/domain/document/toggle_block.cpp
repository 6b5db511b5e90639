#include "features/knowledge_base/domain/document/toggle_block.h"

ToggleBlock::ToggleBlock(BlockList children, bool expanded, const std::optional<QString> &id, QString title)
    : EditorBlock(id), m_title(std::move(title)), m_expanded(expanded), m_children(std::move(children)) {}

std::shared_ptr<const ToggleBlock> ToggleBlock::create(BlockList children, bool expanded,
                                                       const std::optional<QString> &id, QString title) {
    return std::make_shared<const ToggleBlock>(std::move(children), expanded, id, std::move(title));
}

std::shared_ptr<const ToggleBlock> ToggleBlock::empty() {
    return create({}, false);
}

std::shared_ptr<const ToggleBlock> ToggleBlock::copyWith(const Changes &changes) const {
    return create(changes.children.value_or(m_children), changes.expanded.value_or(m_expanded), id(),
                  changes.title.value_or(m_title));
}

static Json header(const ToggleBlock &block) {
    Json json = Json::object();
    json["type"] = "toggle";
    json["id"] = json_text::string(block.id());
    json["title"] = json_text::string(block.title());
    json["expanded"] = block.expanded();
    return json;
}

Json ToggleBlock::toJson() const {
    Json json = header(*this);
    Json children = Json::array();
    for (const auto &child : m_children)
        children.push_back(child->toJson());
    json["children"] = std::move(children);
    return json;
}

void ToggleBlock::appendJson(std::string &out) const {
    json_text::append(out, header(*this));
    out.pop_back(); // reopen the object for the children
    out += ",\"children\":[";
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        if (i > 0) out += ',';
        m_children[i]->appendJson(out);
    }
    out += "]}";
}
