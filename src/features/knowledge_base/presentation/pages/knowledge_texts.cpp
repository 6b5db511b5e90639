#include "features/knowledge_base/presentation/pages/knowledge_texts.h"

#include "core/l10n/app_localizations.h"

KnowledgeTexts KnowledgeTexts::of(const AppLocalizations &l10n) {
    if (l10n.localeName() == QLatin1String("ru")) {
        return KnowledgeTexts{
            .desktopTitle = QStringLiteral("База знаний"),
            .compactTitle = QStringLiteral("База знаний"),
            .favorites = QStringLiteral("Избранное"),
            .graph = QStringLiteral("Граф"),
            .list = QStringLiteral("Список"),
            .noEntries = QStringLiteral("Нет записей"),
            .emptyMessage = QStringLiteral("Создайте первую запись для\nзаметок и идей"),
            .newEntry = QStringLiteral("Новая запись"),
            .noFavorites = QStringLiteral("Нет избранных записей"),
            .favoritesHint = QStringLiteral("Долгое нажатие на узел добавляет запись в избранное"),
        };
    }
    return KnowledgeTexts{
        .desktopTitle = QStringLiteral("Knowledge Base"),
        .compactTitle = QStringLiteral("Knowledge"),
        .favorites = QStringLiteral("Favorites"),
        .graph = QStringLiteral("Graph"),
        .list = QStringLiteral("List"),
        .noEntries = QStringLiteral("No entries"),
        .emptyMessage = QStringLiteral("Create your first entry to\ncapture notes and ideas"),
        .newEntry = QStringLiteral("New entry"),
        .noFavorites = QStringLiteral("No favorites"),
        .favoritesHint = QStringLiteral("Long press on a node to add entry to favorites"),
    };
}
