/*
 * Checks a new page's title before the repository sees it, then passes the repository's own result
 * back unchanged.
 */
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"

#include "shared/utils/validators.h"

ResultTask<QDateTime> AddKnowledgeItem::call(AddKnowledgeItemParams params) {
    if (auto refused = Validators::validateTitle(params.item.title()))
        co_return fail(ValidationFailure(*refused));
    co_return co_await m_repository.addItem(std::move(params.item));
}
