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
    Json toJson() const override {
        Json json = Json::object();
        json["type"] = "divider";
        json["id"] = json_text::string(id());
        return json;
    }
};
