#pragma once

#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

// The fields to set on one stored page; the rest stays as stored.
struct UpdateKnowledgeItemParams {
    QString id;
    KnowledgeItemPatch patch;
};

class UpdateKnowledgeItem {
public:
    explicit UpdateKnowledgeItem(KnowledgeRepository &repository) : m_repository(repository) {}

    // A refused title is a ValidationFailure with its message; nothing is stored.
    ResultTask<std::optional<QDateTime>> call(UpdateKnowledgeItemParams params);

private:
    KnowledgeRepository &m_repository;
};
