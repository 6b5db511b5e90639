#pragma once

#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

struct RestoreKnowledgePagesParams {
    // The id of each deleted page to the id its copy takes.
    QHash<QString, QString> copies;
};

class RestoreKnowledgePages {
public:
    explicit RestoreKnowledgePages(KnowledgeRepository &repository) : m_repository(repository) {}

    // An empty id on either side is refused with a localisation key, without reaching the
    // repository; nothing to restore succeeds at once.
    ResultTask<void> call(RestoreKnowledgePagesParams params);

private:
    KnowledgeRepository &m_repository;
};
