/*
 * Refuses an empty id up front; otherwise the repository's result, success or failure, is returned
 * unchanged.
 */
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"

ResultTask<void> DeleteKnowledgeItem::call(DeleteKnowledgeItemParams params) {
    if (params.id.isEmpty())
        co_return fail(ValidationFailure(QStringLiteral("knowledge.validation.idEmpty")));
    co_return co_await m_repository.deleteItem(std::move(params.id));
}
