/*
 * Fetches the list of pages once by handing back the repository's task; it adds no check of its
 * own.
 */
#pragma once

#include "core/usecases/usecase.h"
#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

class GetKnowledgeItems {
public:
    explicit GetKnowledgeItems(KnowledgeRepository &repository) : m_repository(repository) {}

    ResultTask<QList<KnowledgeItem>> call(NoParams) { return m_repository.getItems(); }

private:
    KnowledgeRepository &m_repository;
};
