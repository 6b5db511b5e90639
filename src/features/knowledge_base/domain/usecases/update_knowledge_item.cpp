#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"

#include "shared/utils/validators.h"

ResultTask<void> UpdateKnowledgeItem::call(UpdateKnowledgeItemParams params) {
    if (auto refused = Validators::validateTitle(params.item.title()))
        co_return fail(ValidationFailure(*refused));
    co_return co_await m_repository.updateItem(std::move(params.item));
}
