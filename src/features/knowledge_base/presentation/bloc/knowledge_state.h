#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

class AppLocalizations;

struct KnowledgeInitial {
    bool operator==(const KnowledgeInitial &) const = default;
};

// The watch is being (re)started.
struct KnowledgeLoading {
    bool operator==(const KnowledgeLoading &) const = default;
};

// All live pages in stored order. `visibleItems` is the same list; the activities page reads
// that one. `errorMessage` is set only on the state that reports a failure.
struct KnowledgeLoaded {
    QList<KnowledgeItem> items;
    QList<KnowledgeItem> visibleItems;
    std::optional<QString> errorMessage;

    static KnowledgeLoaded of(QList<KnowledgeItem> items, std::optional<QString> errorMessage = std::nullopt);
    std::optional<QString> localizedErrorMessage(const AppLocalizations &l10n) const;

    bool operator==(const KnowledgeLoaded &) const = default;
};

// A failure while no pages were loaded.
struct KnowledgeError {
    QString message;

    QString localizedMessage(const AppLocalizations &l10n) const;

    bool operator==(const KnowledgeError &) const = default;
};

using KnowledgeState = std::variant<KnowledgeInitial, KnowledgeLoading, KnowledgeLoaded, KnowledgeError>;

// The text of a failure key in the catalogue's language; any other message (a validation text,
// a stream error) is shown as it is.
QString localizeKnowledgeError(const QString &message, const AppLocalizations &l10n);
