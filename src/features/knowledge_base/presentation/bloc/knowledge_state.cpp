/*
 * Builds the loaded state and turns failure messages into text for the user. States carry a
 * message as a plain string, often a key, and it is translated only when a localized text is asked
 * for, so the language is the one current at that time. Both states that can hold an error go
 * through the same lookup.
 */
#include "features/knowledge_base/presentation/bloc/knowledge_state.h"

#include "core/l10n/app_localizations.h"

#include <array>

namespace {

// The key is compared as Latin-1 and the texts are decoded as UTF-8, so keys should stay plain
// ASCII.
struct FailureText {
    const char *key;
    const char *english;
    const char *russian;
};

constexpr std::array kFailureTexts{
    FailureText{"knowledge.db.loadFailed", "Failed to load entries", "Не удалось загрузить записи"},
    FailureText{"knowledge.db.notFound", "Entry not found", "Запись не найдена"},
    FailureText{"knowledge.db.searchFailed", "Search failed", "Не удалось выполнить поиск"},
    FailureText{"knowledge.db.addFailed", "Failed to add entry", "Не удалось добавить запись"},
    FailureText{"knowledge.db.updateFailed", "Failed to update entry", "Не удалось обновить запись"},
    FailureText{"knowledge.db.deleteFailed", "Failed to delete entry", "Не удалось удалить запись"},
    FailureText{"knowledge.db.clearDeletedFailed", "Failed to clear deleted entries",
                "Не удалось очистить удалённые записи"},
    FailureText{"knowledge.db.restoreFailed", "Failed to restore entry", "Не удалось восстановить запись"},
    FailureText{"knowledge.db.reorderFailed", "Failed to reorder entries",
                "Не удалось изменить порядок записей"},
    FailureText{"knowledge.validation.idEmpty", "Entry ID cannot be empty", "ID записи не может быть пустым"},
};

} // namespace

KnowledgeLoaded KnowledgeLoaded::of(QList<KnowledgeItem> items, std::optional<QString> errorMessage) {
    // QList shares its data implicitly, so filling both lists does not copy the pages.
    return KnowledgeLoaded{.items = items, .visibleItems = items, .errorMessage = std::move(errorMessage)};
}

std::optional<QString> KnowledgeLoaded::localizedErrorMessage(const AppLocalizations &l10n) const {
    if (!errorMessage) return std::nullopt;
    return localizeKnowledgeError(*errorMessage, l10n);
}

QString KnowledgeError::localizedMessage(const AppLocalizations &l10n) const {
    return localizeKnowledgeError(message, l10n);
}

QString localizeKnowledgeError(const QString &message, const AppLocalizations &l10n) {
    // Only the exact name "ru" selects Russian; any other locale name gets the English text.
    const bool russian = l10n.localeName() == QLatin1String("ru");
    for (const FailureText &text : kFailureTexts) {
        if (message == QLatin1String(text.key))
            return QString::fromUtf8(russian ? text.russian : text.english);
    }
    // A key without a row in the table ends up here too and would be shown raw, so a new key needs
    // a row.
    return message;
}
