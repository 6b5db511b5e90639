/*
 * Checks that the use cases that write knowledge pages refuse bad input before it gets to the
 * repository. Each one is built on a fake repository, its task is run to the end with runTask, and
 * the answer is compared with the expected failure or checked for success. The repository's call
 * counts then show that a refused write was not passed on.
 */
#include "features/knowledge_base/domain/usecases/add_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/delete_knowledge_item.h"
#include "features/knowledge_base/domain/usecases/update_knowledge_item.h"
#include "support/fake_knowledge_repository.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using test_support::runTask;

namespace {

KnowledgeItem aPage(const QString &id, const QString &title = "Notes") {
    return KnowledgeItem(
        {.id = id, .title = title, .content = "", .createdAt = QDateTime(QDate(2026, 3, 1), QTime())});
}

} // namespace

TEST(KnowledgeItemWritesTest, TitleIsCheckedBeforeAddAndUpdate) {
    FakeKnowledgeRepository repository({aPage("k1")});
    AddKnowledgeItem add(repository);
    UpdateKnowledgeItem update(repository);

    // A title of nothing but a space counts as empty, and the 2001 letters below are one over the
    // limit.
    EXPECT_EQ(runTask(add.call({aPage("k2", " ")})), fail(ValidationFailure("Title cannot be empty")));
    EXPECT_EQ(runTask(update.call({"k1", {.title = QString(2001, 't')}})),
              fail(ValidationFailure("Title must contain at most 2000 characters")));
    EXPECT_EQ(repository.totalCalls(), 0);

    EXPECT_TRUE(runTask(add.call({aPage("k2")})).has_value());
    EXPECT_TRUE(runTask(update.call({"k1", {.title = QStringLiteral("Ideas")}})).has_value());
    EXPECT_TRUE(runTask(update.call({"k1", {.isFavorite = true}})).has_value())
        << "no title, nothing to check";
    // Both updates landed on k1, the second without touching the title set by the first.
    EXPECT_EQ(repository.items(),
              (QList<KnowledgeItem>{aPage("k1", "Ideas").copyWith({.isFavorite = true}), aPage("k2")}));
}

TEST(KnowledgeItemWritesTest, DeleteRefusesAnEmptyIdWithTheKey) {
    FakeKnowledgeRepository repository({aPage("k1")});
    DeleteKnowledgeItem remove(repository);
    // This failure carries a key for the message catalogue, not a finished sentence as the title
    // failures do.
    EXPECT_EQ(runTask(remove.call({""})), fail(ValidationFailure("knowledge.validation.idEmpty")));
    EXPECT_EQ(repository.callCount("deleteItem"), 0);
    EXPECT_TRUE(runTask(remove.call({"k1"})).has_value());
    EXPECT_TRUE(repository.items().isEmpty());
}
