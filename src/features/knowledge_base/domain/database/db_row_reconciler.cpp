/*
 * Finds the rows to drop by comparing the pages listed now with those listed on the previous pass.
 * The first pass has nothing to compare with, so it drops no row and only returns the unlisted
 * pages, whose states can then go to rowsWithDeletedPages.
 */
#include "features/knowledge_base/domain/database/db_row_reconciler.h"

DbRowReconciler::Pass DbRowReconciler::reconcile(const DatabaseBlock &block,
                                                 const QSet<QString> &listedPageIds) {
    Pass pass;
    QSet<QString> found;
    QSet<QString> toCheck;
    for (const auto &row : block.rows()) {
        if (!row.pageId() || row.pageId()->isEmpty()) continue;
        const QString &pageId = *row.pageId();
        if (listedPageIds.contains(pageId)) {
            found.insert(pageId);
        } else if (!m_reconciledOnce) {
            if (!toCheck.contains(pageId)) {
                toCheck.insert(pageId);
                pass.pageIdsToCheck.append(pageId);
            }
        } else if (m_knownPageIds.contains(pageId)) {
            pass.dropRowIds.insert(row.id());
        }
    }
    // Replaced, not merged: a page must be listed in one pass and missing in the very next for its
    // row to drop.
    m_knownPageIds = std::move(found);
    m_reconciledOnce = true;
    return pass;
}

QSet<QString> DbRowReconciler::rowsWithDeletedPages(const DatabaseBlock &block,
                                                    const QHash<QString, PageStoreState> &states) {
    QSet<QString> rowIds;
    for (const auto &row : block.rows()) {
        // A page without an entry in states counts as live, so its row stays.
        if (row.pageId() && states.value(*row.pageId(), PageStoreState::live) == PageStoreState::deleted) {
            rowIds.insert(row.id());
        }
    }
    return rowIds;
}
