/*
 * Builds the list entity with its content unset, so saving it keeps the stored content.
 */
#include "features/knowledge_base/data/models/knowledge_listed_page.h"

KnowledgeItem KnowledgeListedPage::toEntity() const {
    KnowledgeItem::Fields fields = record.toEntity().fields();
    fields.content.reset();
    fields.preview = preview;
    fields.searchText = searchText;
    return KnowledgeItem(std::move(fields));
}
