/*
 * Checks every pair of ids before any restoring starts, so one empty id among many valid ones
 * refuses the whole request, not just its pair.
 */
#include "features/knowledge_base/domain/usecases/restore_knowledge_pages.h"

ResultTask<void> RestoreKnowledgePages::call(RestoreKnowledgePagesParams params) {
    for (auto it = params.copies.cbegin(); it != params.copies.cend(); ++it) {
        if (it.key().isEmpty() || it.value().isEmpty())
            co_return fail(ValidationFailure(QStringLiteral("knowledge.validation.idEmpty")));
    }
    if (params.copies.isEmpty()) co_return Result<void>();
    co_return co_await m_repository.restorePagesAsCopies(std::move(params.copies));
}
