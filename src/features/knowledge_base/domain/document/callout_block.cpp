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

Json CalloutBlock::toJson() const {
    Json json = Json::object();
    json["type"] = "callout";
    json["id"] = json_text::string(id());
    json["variant"] = json_text::toUtf8(enumName(m_variant));
    json["text"] = json_text::string(m_text);
    return json;
}
