#pragma once

#include "core/usecases/usecase.h"
#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

// One page with its content, which lists do not hold: what an editor opens.
class GetKnowledgeItem {
public:
    explicit GetKnowledgeItem(KnowledgeRepository &repository) : m_repository(repository) {}

    ResultTask<KnowledgeItem> call(QString id) { return m_repository.getItemById(std::move(id)); }

private:
    KnowledgeRepository &m_repository;
};
