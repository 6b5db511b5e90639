#pragma once

#include "features/knowledge_base/domain/document/database_block.h"

#include <memory>
#include <optional>

using DatabaseBlockPtr = std::shared_ptr<const DatabaseBlock>;

// A new version of a database block for the editor. Structural changes become an undo step of
// their own; the others join the running typing step.
struct DbChange {
    DatabaseBlockPtr block;
    bool isStructural = true;
};

// No value: the operation found nothing to do, and nothing is to be emitted.
using DbOutcome = std::optional<DbChange>;

// The names that operations give new columns and options, in the interface language.
struct DbDefaultNames {
    QString property = QStringLiteral("Property");
    QString date = QStringLiteral("Date");
    QString status = QStringLiteral("Status");
    QString toDo = QStringLiteral("To do");
    QString inProgress = QStringLiteral("In progress");
    QString done = QStringLiteral("Done");
    QString newGroup = QStringLiteral("New column");
};
