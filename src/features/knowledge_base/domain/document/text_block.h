#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"
#include "features/knowledge_base/domain/document/text_mark.h"

struct TextBlockOptions {
    std::optional<QString> id;
    TextBlockType type = TextBlockType::paragraph;
    bool checked = false;
    TextMarks marks;
};

// A line of styled text: paragraph, heading, list item, to-do or quote.
class TextBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::text;

    struct Changes {
        std::optional<QString> text;
        std::optional<TextBlockType> type;
        std::optional<bool> checked;
        std::optional<TextMarks> marks;
    };

    TextBlock(QString text, TextBlockOptions options);
    static std::shared_ptr<const TextBlock> create(QString text, TextBlockOptions options = {});

    BlockKind kind() const override { return kKind; }
    const QString &text() const { return m_text; }
    TextBlockType type() const { return m_type; }
    // Only meaningful for to-dos, but kept for every type so that a type change round-trips.
    bool checked() const { return m_checked; }
    const TextMarks &marks() const { return m_marks; }

    std::shared_ptr<const TextBlock> copyWith(const Changes &changes) const;
    void appendJson(std::string &out) const override;

private:
    QString m_text;
    TextBlockType m_type;
    bool m_checked;
    TextMarks m_marks;
};
