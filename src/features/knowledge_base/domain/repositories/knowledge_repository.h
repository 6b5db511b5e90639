#pragma once

#include "core/async/stream.h"
#include "core/usecases/usecase.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/domain/entities/knowledge_item_patch.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Whether the store holds a page, live or soft-deleted, or has never seen it.
enum class PageStoreState { live, deleted, notStored };

// Storage of knowledge pages. Only live (not soft-deleted) pages are handed out; the watch
// stream delivers them on listen and again after every write. Lists hold pages without their
// content, with its preview line; a page read by its id holds its content. A write of a page
// without content leaves the stored content as it is.
class KnowledgeRepository {
public:
    virtual ~KnowledgeRepository() = default;

    // Without content.
    virtual ResultTask<QList<KnowledgeItem>> getItems() = 0;
    // With its content; a failure when no page has that id.
    virtual ResultTask<KnowledgeItem> getItemById(QString id) = 0;
    // Without content.
    virtual Stream<QList<KnowledgeItem>> watchItems() = 0;
    // Answers the update time it stamped the page with.
    virtual ResultTask<QDateTime> addItem(KnowledgeItem item) = 0;
    virtual ResultTask<void> updateItem(KnowledgeItem item) = 0;
    // Writes the patch's fields onto the page as it is stored when the write runs, no other write
    // coming between, and stamps it; a patch that changes nothing writes nothing. Answers the
    // update time it stamped the page with, none when it wrote nothing; a failure when no page has
    // that id.
    virtual ResultTask<std::optional<QDateTime>> changeItem(QString id, KnowledgeItemPatch patch) = 0;
    // Soft-deletes the page and all pages below it.
    virtual ResultTask<void> deleteItem(QString id) = 0;
    // Brings deleted pages back as new pages, since other devices keep a deletion against the same
    // page made live again: each page of `copies` (its id to the id its copy takes) is stored
    // again, live, with the pages below it that were deleted along with it under new ids; parent
    // links and the references in their content name the copies. A page still live is deleted, its
    // copy standing in for it. A page not stored, or a new id already taken, is passed over.
    virtual ResultTask<void> restorePagesAsCopies(QHash<QString, QString> copies) = 0;
    // Deleted pages included, so a caller can tell a deleted page from one not synced in yet.
    virtual ResultTask<QHash<QString, PageStoreState>> getPageStoreStates(QStringList ids) = 0;
    // Each page's position in `items` becomes its `sortOrder`.
    virtual ResultTask<void> reorderItems(QList<KnowledgeItem> items) = 0;
};
