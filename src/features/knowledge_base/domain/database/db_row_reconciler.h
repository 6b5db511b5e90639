#pragma once

#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

#include <QSet>

// Removes rows whose pages were deleted, without losing rows whose pages are only late: sync may
// bring a parent page before its row pages, and a page just created is not listed yet.
class DbRowReconciler {
public:
    struct Pass {
        QSet<QString> dropRowIds;
        // First pass only: pages not listed, whose stored state decides (drop only when deleted).
        QStringList pageIdsToCheck;
    };

    Pass reconcile(const DatabaseBlock &block, const QSet<QString> &listedPageIds);
    bool hasReconciled() const { return m_reconciledOnce; }

    // The rows of `block` whose page the store holds as deleted.
    static QSet<QString> rowsWithDeletedPages(const DatabaseBlock &block,
                                              const QHash<QString, PageStoreState> &states);

private:
    QSet<QString> m_knownPageIds;
    bool m_reconciledOnce = false;
};
