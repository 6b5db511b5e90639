#pragma once

#include "features/knowledge_base/domain/repositories/knowledge_repository.h"

// Registered for the search screens; it offers no operation yet.
class SearchKnowledgeItems {
public:
    explicit SearchKnowledgeItems(KnowledgeRepository &repository) : m_repository(repository) {}

private:
    [[maybe_unused]] KnowledgeRepository &m_repository;
};
