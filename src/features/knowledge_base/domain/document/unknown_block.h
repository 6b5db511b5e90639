#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

#include <string>

// A block this version cannot show, kept exactly as stored so that a load and save loses nothing.
// It holds either the parsed object, or for a block too deep or too large to expand safely, the
// block's original JSON text, which is written back byte for byte and never parsed.
class UnknownBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::unknown;

    UnknownBlock(const std::optional<QString> &id, Json raw);
    UnknownBlock(const std::optional<QString> &id, std::shared_ptr<const std::string> rawText);
    static std::shared_ptr<const UnknownBlock> create(const std::optional<QString> &id, Json raw);
    static std::shared_ptr<const UnknownBlock> fromRawText(const std::optional<QString> &id,
                                                           std::shared_ptr<const std::string> rawText);

    BlockKind kind() const override { return kKind; }
    bool isRawText() const { return m_rawText != nullptr; }
    // The stored object; null for a block kept as text.
    const Json &raw() const { return m_raw; }
    // The stored UTF-8 text of a block kept as text; empty otherwise.
    std::string_view rawText() const { return m_rawText ? std::string_view(*m_rawText) : std::string_view(); }

    // A block kept as text has no object form here (null); the serializer writes it via appendJson.
    Json toJson() const override { return m_raw; }
    void appendJson(std::string &out) const override;

private:
    Json m_raw;
    std::shared_ptr<const std::string> m_rawText;
};
