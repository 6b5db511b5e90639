/*
 * Hands out the repository's stream of page lists; each call asks the repository for a stream
 * anew.
 */
#pragma once

#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

class WatchKnowledgeItems {
public:
    explicit WatchKnowledgeItems(KnowledgeRepository &repository) : m_repository(repository) {}

    Stream<QList<KnowledgeItem>> call() { return m_repository.watchItems(); }

private:
    KnowledgeRepository &m_repository;
};
