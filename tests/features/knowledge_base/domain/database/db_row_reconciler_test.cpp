/*
 * Checks which rows are dropped when their pages vanish from the list of known pages. The
 * reconciler remembers earlier lists, so the order of passes matters: the first can only ask about
 * missing pages, later ones can drop rows.
 */
#include "features/knowledge_base/domain/database/db_row_reconciler.h"

#include "features/knowledge_base/domain/database/db_block_fixture.h"

#include <gtest/gtest.h>

using namespace db_test;

namespace {

TEST(DbRowReconcilerTest, TheFirstPassAsksTheStoreInsteadOfDroppingLatePages) {
    // D has no page, so it is neither dropped nor asked about.
    const auto source = block({row("A", "pa"), row("B", "pb"), row("C", "pc"), row("D")});
    DbRowReconciler reconciler;
    const auto first = reconciler.reconcile(*source, {"pa"});
    EXPECT_TRUE(first.dropRowIds.isEmpty());
    EXPECT_EQ(first.pageIdsToCheck, (QStringList{"pb", "pc"}));

    const QHash<QString, PageStoreState> stored{{"pb", PageStoreState::deleted},
                                                {"pc", PageStoreState::notStored}};
    // Only a page reported as deleted costs its row; one that is merely not stored keeps it.
    EXPECT_EQ(DbRowReconciler::rowsWithDeletedPages(*source, stored), (QSet<QString>{"B"}));
}

TEST(DbRowReconcilerTest, LaterPassesDropOnlyPagesSeenBefore) {
    const auto source = block({row("A", "pa"), row("B", "pb"), row("C", "pc")});
    DbRowReconciler reconciler;
    reconciler.reconcile(*source, {"pa", "pb"});
    EXPECT_TRUE(reconciler.hasReconciled());

    const auto second = reconciler.reconcile(*source, {"pa"});
    EXPECT_EQ(second.dropRowIds, (QSet<QString>{"B"})) << "pb was listed before and is gone now";
    EXPECT_TRUE(second.pageIdsToCheck.isEmpty()) << "pc was never seen: a page not listed yet stays";

    // B is still in the source and pb still missing, but it is not reported again. This pass also
    // records pc, which lets the next one drop C.
    const auto third = reconciler.reconcile(*source, {"pa", "pc"});
    EXPECT_TRUE(third.dropRowIds.isEmpty());
    const auto fourth = reconciler.reconcile(*source, {"pa"});
    EXPECT_EQ(fourth.dropRowIds, (QSet<QString>{"C"}));
}

} // namespace
