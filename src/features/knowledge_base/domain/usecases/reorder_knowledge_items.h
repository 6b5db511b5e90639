/*
 * Moves the given list into the repository and returns its task; the order and completeness of the
 * list go unchecked here.
 */
#pragma once

#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

#include <utility>

class ReorderKnowledgeItems {
public:
    explicit ReorderKnowledgeItems(KnowledgeRepository &repository) : m_repository(repository) {}

    ResultTask<void> call(QList<KnowledgeItem> items) { return m_repository.reorderItems(std::move(items)); }

private:
    KnowledgeRepository &m_repository;
};
