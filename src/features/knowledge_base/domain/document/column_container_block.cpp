/*
 * Builds and serializes blocks laid out side by side. Writing runs from container to column to
 * block and may reach another container, so it recurses as deep as the columns nest. Edits replace
 * a column first, then the container around it.
 */
#include "features/knowledge_base/domain/document/column_container_block.h"

// A missing id and a null string both get a new id; an empty string that is not null is kept.
LayoutColumn::LayoutColumn(const std::optional<QString> &id, BlockList blocks, double widthRatio)
    : m_id(id && !id->isNull() ? *id : newBlockId()), m_blocks(std::move(blocks)), m_widthRatio(widthRatio) {}

LayoutColumn LayoutColumn::copyWith(const Changes &changes) const {
    return LayoutColumn(m_id, changes.blocks.value_or(m_blocks), changes.widthRatio.value_or(m_widthRatio));
}

void LayoutColumn::appendJson(std::string &out) const {
    out += "{\"id\":";
    json_text::appendString(out, m_id);
    json_text::appendKey(out, "widthRatio");
    json_text::appendReal(out, m_widthRatio);
    json_text::appendKey(out, "blocks");
    out += '[';
    for (qsizetype i = 0; i < m_blocks.size(); ++i) {
        if (i > 0) out += ',';
        m_blocks[i]->appendJson(out);
    }
    out += "]}";
}

ColumnContainerBlock::ColumnContainerBlock(const std::optional<QString> &id, QList<LayoutColumn> columns)
    : EditorBlock(id), m_columns(std::move(columns)) {}

std::shared_ptr<const ColumnContainerBlock> ColumnContainerBlock::create(const std::optional<QString> &id,
                                                                         QList<LayoutColumn> columns) {
    return std::make_shared<const ColumnContainerBlock>(id, std::move(columns));
}

std::shared_ptr<const ColumnContainerBlock> ColumnContainerBlock::fromTwoBlocks(BlockPtr left,
                                                                                BlockPtr right) {
    return create(std::nullopt, {LayoutColumn(std::nullopt, {std::move(left)}, 1.0),
                                 LayoutColumn(std::nullopt, {std::move(right)}, 1.0)});
}

std::shared_ptr<const ColumnContainerBlock>
ColumnContainerBlock::copyWith(QList<LayoutColumn> columns) const {
    return create(id(), std::move(columns));
}

void ColumnContainerBlock::appendJson(std::string &out) const {
    // Each nested container adds four JSON levels: block, columns list, column, blocks list. The
    // 16th container thus starts at level 61 and its blocks lists stand at 64, the limit of
    // kMaxBlockDepth; a block inside them would be at 65, and parseContentJson would keep the
    // whole outermost block as text.
    out += "{\"type\":\"column_container\",\"id\":";
    json_text::appendString(out, id());
    out += ",\"columns\":[";
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (i > 0) out += ',';
        m_columns[i].appendJson(out);
    }
    out += "]}";
}
