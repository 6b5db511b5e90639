/*
 * Describes a block that holds ordered columns, each with its own ordered list of blocks. Columns
 * are plain values with ids of their own, while the container is an immutable shared block. To
 * change a column's content, pass the new list through the column's copyWith, then give the
 * container's copyWith the full list of columns.
 */
#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

// One column of a column container.
class LayoutColumn {
public:
    // An unset field keeps the column's current value; `blocks` set to an empty list empties the
    // column.
    struct Changes {
        std::optional<BlockList> blocks;
        std::optional<double> widthRatio;
    };

    // No entry of `blocks` may be null: appendJson calls through each without a check.
    LayoutColumn(const std::optional<QString> &id, BlockList blocks, double widthRatio = 1.0);

    const QString &id() const { return m_id; }
    const BlockList &blocks() const { return m_blocks; }
    // Width relative to the sibling columns.
    double widthRatio() const { return m_widthRatio; }

    LayoutColumn copyWith(const Changes &changes) const;
    void appendJson(std::string &out) const;

private:
    QString m_id;
    BlockList m_blocks;
    double m_widthRatio;
};

class ColumnContainerBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::columnContainer;

    // Accepts any number of columns, even none; removing empty ones is left to
    // BlockTree::normalize.
    ColumnContainerBlock(const std::optional<QString> &id, QList<LayoutColumn> columns);
    static std::shared_ptr<const ColumnContainerBlock> create(const std::optional<QString> &id,
                                                              QList<LayoutColumn> columns);
    // Two new columns of ratio 1, the left block in the first.
    static std::shared_ptr<const ColumnContainerBlock> fromTwoBlocks(BlockPtr left, BlockPtr right);

    BlockKind kind() const override { return kKind; }
    const QList<LayoutColumn> &columns() const { return m_columns; }

    std::shared_ptr<const ColumnContainerBlock> copyWith(QList<LayoutColumn> columns) const;
    void appendJson(std::string &out) const override;

private:
    QList<LayoutColumn> m_columns;
};
