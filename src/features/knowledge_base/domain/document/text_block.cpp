/*
 * Builds text blocks and writes them as JSON. copyWith lays the given changes over the current
 * values and goes through create, so the old block stays as it was and the id carries over.
 */
#include "features/knowledge_base/domain/document/text_block.h"

TextBlock::TextBlock(QString text, TextBlockOptions options)
    : EditorBlock(options.id), m_text(std::move(text)), m_type(options.type), m_checked(options.checked),
      m_marks(std::move(options.marks)) {}

std::shared_ptr<const TextBlock> TextBlock::create(QString text, TextBlockOptions options) {
    return std::make_shared<const TextBlock>(std::move(text), std::move(options));
}

std::shared_ptr<const TextBlock> TextBlock::copyWith(const Changes &changes) const {
    // Marks are not fitted to a new text here: a caller that changes the text also passes marks
    // that match it, or the old ranges stay.
    return create(changes.text.value_or(m_text), {.id = id(),
                                                  .type = changes.type.value_or(m_type),
                                                  .checked = changes.checked.value_or(m_checked),
                                                  .marks = changes.marks.value_or(m_marks)});
}

void TextBlock::appendJson(std::string &out) const {
    out += "{\"type\":\"text\",\"id\":";
    json_text::appendString(out, id());
    json_text::appendKey(out, "text");
    json_text::appendString(out, m_text);
    json_text::appendKey(out, "blockType");
    json_text::appendString(out, enumName(m_type));
    // Stored for checkboxes only; for other types the flag lives in memory and does not reach the
    // JSON.
    if (m_type == TextBlockType::checkbox) {
        json_text::appendKey(out, "checked");
        json_text::appendBool(out, m_checked);
    }
    if (!m_marks.isEmpty()) {
        json_text::appendKey(out, "marks");
        out += '[';
        for (qsizetype i = 0; i < m_marks.size(); ++i) {
            if (i > 0) out += ',';
            appendTextMarkJson(out, m_marks[i]);
        }
        out += ']';
    }
    out += '}';
}
