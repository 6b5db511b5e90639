#include "features/knowledge_base/domain/document/text_block.h"

TextBlock::TextBlock(QString text, TextBlockOptions options)
    : EditorBlock(options.id), m_text(std::move(text)), m_type(options.type), m_checked(options.checked),
      m_marks(std::move(options.marks)) {}

std::shared_ptr<const TextBlock> TextBlock::create(QString text, TextBlockOptions options) {
    return std::make_shared<const TextBlock>(std::move(text), std::move(options));
}

std::shared_ptr<const TextBlock> TextBlock::copyWith(const Changes &changes) const {
    return create(changes.text.value_or(m_text), {.id = id(),
                                                  .type = changes.type.value_or(m_type),
                                                  .checked = changes.checked.value_or(m_checked),
                                                  .marks = changes.marks.value_or(m_marks)});
}

Json TextBlock::toJson() const {
    Json json = Json::object();
    json["type"] = "text";
    json["id"] = json_text::string(id());
    json["text"] = json_text::string(m_text);
    json["blockType"] = json_text::toUtf8(enumName(m_type));
    if (m_type == TextBlockType::checkbox) json["checked"] = m_checked;
    if (!m_marks.isEmpty()) {
        Json marks = Json::array();
        for (const auto &mark : m_marks)
            marks.push_back(textMarkToJson(mark));
        json["marks"] = std::move(marks);
    }
    return json;
}
