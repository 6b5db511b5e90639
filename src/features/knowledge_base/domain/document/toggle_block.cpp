/*
 * Builds collapsible blocks and writes them as JSON together with everything inside them. A copy
 * keeps the id and shares the child blocks it does not replace.
 */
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
    // An empty child list in the changes removes the children; only an absent one keeps them.
    return create(changes.children.value_or(m_children), changes.expanded.value_or(m_expanded), id(),
                  changes.title.value_or(m_title));
}

void ToggleBlock::appendJson(std::string &out) const {
    out += "{\"type\":\"toggle\",\"id\":";
    json_text::appendString(out, id());
    json_text::appendKey(out, "title");
    json_text::appendString(out, m_title);
    json_text::appendKey(out, "expanded");
    json_text::appendBool(out, m_expanded);
    json_text::appendKey(out, "children");
    out += '[';
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        if (i > 0) out += ',';
        // Each child appends itself to the same string through its virtual method, so nested
        // toggles recurse, one level of calls per level of nesting. Child pointers must not be
        // null.
        m_children[i]->appendJson(out);
    }
    out += "]}";
}
