/*
 * Builds callout blocks and writes them as JSON; an edit goes through copyWith and create to a new
 * object, so the old block stays as it was.
 */
#include "features/knowledge_base/domain/document/callout_block.h"

CalloutBlock::CalloutBlock(CalloutVariant variant, const std::optional<QString> &id, QString text)
    : EditorBlock(id), m_variant(variant), m_text(std::move(text)) {}

std::shared_ptr<const CalloutBlock> CalloutBlock::create(CalloutVariant variant,
                                                         const std::optional<QString> &id, QString text) {
    return std::make_shared<const CalloutBlock>(variant, id, std::move(text));
}

std::shared_ptr<const CalloutBlock> CalloutBlock::copyWith(QString text) const {
    return create(m_variant, id(), std::move(text));
}

void CalloutBlock::appendJson(std::string &out) const {
    // "type" is written first because the one-pass scan in content_preview.cpp reads members in
    // byte order: a "text" ahead of it would make the scan leave the page's search text to
    // getSearchText.
    out += "{\"type\":\"callout\",\"id\":";
    json_text::appendString(out, id());
    json_text::appendKey(out, "variant");
    json_text::appendString(out, enumName(m_variant));
    json_text::appendKey(out, "text");
    json_text::appendString(out, m_text);
    out += '}';
}
