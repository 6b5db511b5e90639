#pragma once

#include "features/knowledge_base/data/models/knowledge_item_model.h"

#include <QString>

// A stored page as the lists read it: the record with its content left out (it may be megabytes
// of pictures), and the content's preview line and text for search worked out as it was read. The
// record is never written back: its content is empty.
struct KnowledgeListedPage {
    KnowledgeItemModel record;
    QString preview;
    QString searchText;

    // The page without content, carrying its preview and its text for search.
    KnowledgeItem toEntity() const;

    bool operator==(const KnowledgeListedPage &) const = default;
};
