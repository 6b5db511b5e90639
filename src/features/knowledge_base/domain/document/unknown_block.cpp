/*
 * Carries a block through load and save in one of two forms, a parsed object or its original text,
 * with the constructor used deciding which.
 */
#include "features/knowledge_base/domain/document/unknown_block.h"

UnknownBlock::UnknownBlock(const std::optional<QString> &id, Json raw)
    : EditorBlock(id), m_raw(std::move(raw)) {}

// The text is shared, not copied. A null pointer would make the block count as one holding an
// object.
UnknownBlock::UnknownBlock(const std::optional<QString> &id, std::shared_ptr<const std::string> rawText)
    : EditorBlock(id), m_rawText(std::move(rawText)) {}

std::shared_ptr<const UnknownBlock> UnknownBlock::create(const std::optional<QString> &id, Json raw) {
    return std::make_shared<const UnknownBlock>(id, std::move(raw));
}

std::shared_ptr<const UnknownBlock> UnknownBlock::fromRawText(const std::optional<QString> &id,
                                                              std::shared_ptr<const std::string> rawText) {
    return std::make_shared<const UnknownBlock>(id, std::move(rawText));
}

void UnknownBlock::appendJson(std::string &out) const {
    // The text goes in unchecked, so it must be one complete JSON value.
    if (m_rawText) {
        out += *m_rawText;
    } else {
        json_text::append(out, m_raw);
    }
}
