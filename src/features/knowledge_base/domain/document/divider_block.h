#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

class DividerBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::divider;

    explicit DividerBlock(const std::optional<QString> &id = std::nullopt) : EditorBlock(id) {}
    static std::shared_ptr<const DividerBlock> create(const std::optional<QString> &id = std::nullopt) {
        return std::make_shared<const DividerBlock>(id);
    }

    BlockKind kind() const override { return kKind; }
    void appendJson(std::string &out) const override {
        out += "{\"type\":\"divider\",\"id\":";
        json_text::appendString(out, id());
        out += '}';
    }
};
