/*
 * Wires a bloc to its use cases and an in-memory repository through member initialisers alone.
 * Members are built in declaration order, so the repository has to come first, the use cases after
 * it and the bloc last. Destruction runs the other way, so the bloc is gone before the use cases
 * and the store it was built from.
 */
#pragma once

#include "core/tags/bloc/tags_bloc.h"
#include "core/tags/domain/usecases/add_tag.h"
#include "core/tags/domain/usecases/delete_tag.h"
#include "core/tags/domain/usecases/get_tags.h"
#include "core/tags/domain/usecases/reorder_tags.h"
#include "core/tags/domain/usecases/update_tag.h"
#include "core/tags/domain/usecases/watch_tags.h"
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/get_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/reorder_knowledge_items.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/watch_knowledge_items.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "support/fake_knowledge_repository.h"
#include "support/fake_tags_repository.h"

// State holders over the in-memory stores, with the use cases between them, for tests, the
// gallery and benchmarks. Nothing is started: the caller sends the first event.

struct MemoryTagsHolder {
    explicit MemoryTagsHolder(QList<Tag> tags = {}) : repository(std::move(tags)) {}

    // Public so that a test can act behind the bloc's back, for example with replaceAll() or
    // emitWatchError().
    FakeTagsRepository repository;
    GetTags getTags{repository};
    WatchTags watchTags{repository};
    AddTag addTag{repository};
    UpdateTag updateTag{repository};
    DeleteTag deleteTag{repository};
    ReorderTags reorderTags{repository};
    // Arguments go by position, so a use case added here must also take its place in this list.
    TagsBloc bloc{getTags, watchTags, addTag, updateTag, deleteTag, reorderTags};
};

struct MemoryKnowledgeHolder {
    explicit MemoryKnowledgeHolder(QList<KnowledgeItem> items = {}) : repository(std::move(items)) {}

    FakeKnowledgeRepository repository;
    AddKnowledgeItem addItem{repository};
    DeleteKnowledgeItem deleteItem{repository};
    GetKnowledgeItems getItems{repository};
    ReorderKnowledgeItems reorderItems{repository};
    UpdateKnowledgeItem updateItem{repository};
    WatchKnowledgeItems watchItems{repository};
    GetKnowledgeItem getItem{repository};
    // The inner braces make the seven use cases one constructor argument, filled by position;
    // getItem comes last, as it is declared.
    KnowledgeBloc bloc{{addItem, deleteItem, getItems, reorderItems, updateItem, watchItems, getItem}};
};
