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

Json CodeBlock::toJson() const {
    Json json = Json::object();
    json["type"] = "code";
    json["id"] = json_text::string(id());
    json["code"] = json_text::string(m_code);
    json["language"] = json_text::string(m_language);
    return json;
}
