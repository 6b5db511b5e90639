#pragma once

#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

struct DeleteKnowledgeItemParams {
    QString id;
};

class DeleteKnowledgeItem {
public:
    explicit DeleteKnowledgeItem(KnowledgeRepository &repository) : m_repository(repository) {}

    // An empty id is refused with a localisation key, without reaching the repository.
    ResultTask<void> call(DeleteKnowledgeItemParams params);

private:
    KnowledgeRepository &m_repository;
};
