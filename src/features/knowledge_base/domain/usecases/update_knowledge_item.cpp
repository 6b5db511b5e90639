/*
 * Validates the title only when the patch sets one, so a patch that leaves the title alone reaches
 * the repository without that check.
 */
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"

#include "shared/utils/validators.h"

ResultTask<std::optional<QDateTime>> UpdateKnowledgeItem::call(UpdateKnowledgeItemParams params) {
    if (params.patch.title) {
        if (auto refused = Validators::validateTitle(*params.patch.title))
            co_return fail(ValidationFailure(*refused));
    }
    co_return co_await m_repository.changeItem(std::move(params.id), std::move(params.patch));
}
