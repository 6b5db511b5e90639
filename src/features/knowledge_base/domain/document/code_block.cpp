/*
 * Makes code blocks and writes them as JSON, each edit giving a new block while the old one stays
 * as it was.
 */
#include "features/knowledge_base/domain/document/code_block.h"

CodeBlock::CodeBlock(const std::optional<QString> &id, QString code, QString language)
    : EditorBlock(id), m_code(std::move(code)), m_language(std::move(language)) {}

std::shared_ptr<const CodeBlock> CodeBlock::create(const std::optional<QString> &id, QString code,
                                                   QString language) {
    return std::make_shared<const CodeBlock>(id, std::move(code), std::move(language));
}

std::shared_ptr<const CodeBlock> CodeBlock::copyWith(QString code) const {
    return create(id(), std::move(code), m_language);
}

void CodeBlock::appendJson(std::string &out) const {
    // The type must stay "code": textKindOf matches that exact name, and the scan then takes the
    // search text from the "code" member; "language" adds nothing to it.
    out += "{\"type\":\"code\",\"id\":";
    json_text::appendString(out, id());
    json_text::appendKey(out, "code");
    json_text::appendString(out, m_code);
    json_text::appendKey(out, "language");
    json_text::appendString(out, m_language);
    out += '}';
}
