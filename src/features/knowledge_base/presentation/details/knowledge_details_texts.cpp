#include "features/knowledge_base/presentation/details/knowledge_details_texts.h"

#include "core/l10n/app_localizations.h"

KnowledgeDetailsTexts KnowledgeDetailsTexts::of(const AppLocalizations &l10n) {
    return of(l10n.localeName() == QLatin1String("ru"));
}

KnowledgeDetailsTexts KnowledgeDetailsTexts::of(bool russian) {
    if (russian) {
        return KnowledgeDetailsTexts{
            .russian = true,
            .icon = QStringLiteral("Иконка"),
            .removeIcon = QStringLiteral("Убрать иконку"),
            .tags = QStringLiteral("Теги"),
            .fullWidth = QStringLiteral("Полная ширина"),
            .hideFromGraph = QStringLiteral("Скрыть с графа"),
            .deleteEntry = QStringLiteral("Удалить запись"),
            .chooseIcon = QStringLiteral("Выберите иконку"),
            .iconSelected = QStringLiteral("Иконка выбрана"),
            .selectTags = QStringLiteral("Выберите теги"),
            .done = QStringLiteral("Готово"),
            .deleteTitle = QStringLiteral("Удалить запись?"),
            .deleteMessage = QStringLiteral("Это действие нельзя отменить. Запись будет удалена навсегда."),
            .cancel = QStringLiteral("Отмена"),
            .deleteAction = QStringLiteral("Удалить"),
        };
    }
    return KnowledgeDetailsTexts{
        .russian = false,
        .icon = QStringLiteral("Icon"),
        .removeIcon = QStringLiteral("Remove icon"),
        .tags = QStringLiteral("Tags"),
        .fullWidth = QStringLiteral("Full width"),
        .hideFromGraph = QStringLiteral("Hide from graph"),
        .deleteEntry = QStringLiteral("Delete entry"),
        .chooseIcon = QStringLiteral("Choose an icon"),
        .iconSelected = QStringLiteral("Icon selected"),
        .selectTags = QStringLiteral("Select tags"),
        .done = QStringLiteral("Done"),
        .deleteTitle = QStringLiteral("Delete entry?"),
        .deleteMessage =
            QStringLiteral("This action cannot be undone. The entry will be permanently deleted."),
        .cancel = QStringLiteral("Cancel"),
        .deleteAction = QStringLiteral("Delete"),
    };
}

QString KnowledgeDetailsTexts::tagsLabel(int count) const {
    if (count == 1) {
        return russian ? QStringLiteral("тег выбран") : QStringLiteral("tag selected");
    }
    if (count >= 2 && count <= 4) {
        return russian ? QStringLiteral("тега выбрано") : QStringLiteral("tags selected");
    }
    return russian ? QStringLiteral("тегов выбрано") : QStringLiteral("tags selected");
}

QString KnowledgeDetailsTexts::tagsSummary(int count) const {
    return count == 0 ? selectTags : QString::number(count) + u' ' + tagsLabel(count);
}
