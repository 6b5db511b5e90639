#include "features/search/presentation/widgets/search_texts.h"

#include "core/l10n/app_localizations.h"

SearchTexts SearchTexts::of(const AppLocalizations &l10n, SearchContext context) {
    const bool ru = l10n.localeName() == QLatin1String("ru");
    SearchTexts texts;
    texts.tryAnother =
        ru ? QStringLiteral("Попробуйте изменить запрос") : QStringLiteral("Try changing the query");
    texts.untitled = ru ? QStringLiteral("Без названия") : QStringLiteral("Untitled");
    switch (context) {
    case SearchContext::activities:
        texts.hint = ru ? QStringLiteral("Поиск активностей...") : QStringLiteral("Search activities...");
        texts.emptyList = ru ? QStringLiteral("Нет активностей") : QStringLiteral("No activities");
        texts.noHits = ru ? QStringLiteral("Ничего не найдено среди активностей")
                          : QStringLiteral("Nothing found in activities");
        break;
    case SearchContext::knowledge:
        texts.hint =
            ru ? QStringLiteral("Поиск в базе знаний...") : QStringLiteral("Search knowledge base...");
        texts.emptyList = ru ? QStringLiteral("Нет записей") : QStringLiteral("No entries");
        texts.noHits = ru ? QStringLiteral("Ничего не найдено в базе знаний")
                          : QStringLiteral("Nothing found in knowledge base");
        break;
    case SearchContext::tags:
        texts.hint = ru ? QStringLiteral("Поиск тегов...") : QStringLiteral("Search tags...");
        texts.emptyList = ru ? QStringLiteral("Нет тегов") : QStringLiteral("No tags");
        texts.noHits = ru ? QStringLiteral("Тегов не найдено") : QStringLiteral("No tags found");
        break;
    }
    return texts;
}
