/*
 * Sorts a block's rows into board groups and works out where a dragged card would land. Groups are
 * made in option order first, so the option index that DbGroupReader returns for a row is also its
 * index in the group list.
 */
#include "features/knowledge_base/domain/database/db_board_groups.h"

#include "features/knowledge_base/domain/database/db_group_reader.h"

namespace DbBoardGroups {

QList<DbBoardGroup> build(const DatabaseBlock &block, const QString &noStatusLabel) {
    const auto groupColumn = block.firstSelectColumn();
    QList<DbBoardGroup> groups;
    if (groupColumn) {
        for (const auto &option : groupColumn->options())
            groups.append({option.id(), option.label(), option.colorIndex(), {}});
    }
    DbBoardGroup noStatus{std::nullopt, noStatusLabel, std::nullopt, {}};
    // A repeated option id keeps its first group, as a lookup by id would.
    const DbGroupReader reader(groupColumn);
    const auto &rows = block.rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const DbBoardCard card{int(i), rows[i].id(), rows[i].cachedTitle()};
        const auto group = reader.optionIndexOf(rows[i]);
        if (group) {
            groups[*group].cards.append(card);
        } else {
            noStatus.cards.append(card);
        }
    }
    // Appended only after the loop, so that it cannot shift the option groups while they are
    // looked up by index.
    if (!noStatus.cards.isEmpty()) groups.append(std::move(noStatus));
    return groups;
}

// Counts the cards whose middle is at or above the drag top. With middles 50 and 150, a top of 100
// gives 1 and a top of 200 gives 2. A card without a middle is passed over but still counts as a
// position.
int insertIndex(const QList<std::optional<double>> &cardMiddles, double dragTop) {
    for (qsizetype k = 0; k < cardMiddles.size(); ++k) {
        if (cardMiddles[k] && dragTop < *cardMiddles[k]) return int(k);
    }
    return int(cardMiddles.size());
}

} // namespace DbBoardGroups
