/*
 * Holds a title, an open state and an ordered list of child blocks, which may be toggles
 * themselves. Nothing can be set on a finished block, so folding it or editing a child means
 * building a new one with copyWith.
 */
#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

// A collapsible title over a list of child blocks.
class ToggleBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::toggle;

    // A field left empty keeps the block's value. The id is not among them, so a copy cannot take
    // another.
    struct Changes {
        std::optional<QString> title;
        std::optional<bool> expanded;
        std::optional<BlockList> children;
    };

    ToggleBlock(BlockList children, bool expanded, const std::optional<QString> &id = std::nullopt,
                QString title = {});
    static std::shared_ptr<const ToggleBlock> create(BlockList children, bool expanded,
                                                     const std::optional<QString> &id = std::nullopt,
                                                     QString title = {});
    // Collapsed, no children, empty title, new id.
    static std::shared_ptr<const ToggleBlock> empty();

    BlockKind kind() const override { return kKind; }
    const QString &title() const { return m_title; }
    bool expanded() const { return m_expanded; }
    // The reference is valid only as long as this block lives.
    const BlockList &children() const { return m_children; }

    std::shared_ptr<const ToggleBlock> copyWith(const Changes &changes) const;
    void appendJson(std::string &out) const override;

private:
    QString m_title;
    bool m_expanded;
    BlockList m_children;
};
