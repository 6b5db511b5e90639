#pragma once

#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

struct AddKnowledgeItemParams {
    KnowledgeItem item;
};

class AddKnowledgeItem {
public:
    explicit AddKnowledgeItem(KnowledgeRepository &repository) : m_repository(repository) {}

    // A refused title is a ValidationFailure with its message; nothing is stored.
    ResultTask<QDateTime> call(AddKnowledgeItemParams params);

private:
    KnowledgeRepository &m_repository;
};
