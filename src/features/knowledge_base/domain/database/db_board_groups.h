#pragma once

#include "features/knowledge_base/domain/document/database_block.h"

struct DbBoardCard {
    int rowIndex = 0;
    QString rowId;
    QString title;
};

// One board column: an option of the block's first select column, or the group without a value.
struct DbBoardGroup {
    std::optional<QString> optionId;
    QString label;
    std::optional<int> colorIndex;
    QList<DbBoardCard> cards;
};

namespace DbBoardGroups {

// The option groups in the options' order (shown even when empty), then the group without a
// value only when it holds a card.
QList<DbBoardGroup> build(const DatabaseBlock &block, const QString &noStatusLabel);

// Where a dragged card whose top edge is at `dragTop` goes among a column's other cards, given
// each card's vertical middle in the same coordinates (none for a card not laid out yet).
int insertIndex(const QList<std::optional<double>> &cardMiddles, double dragTop);

} // namespace DbBoardGroups
