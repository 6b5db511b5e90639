#include "features/tags/presentation/widgets/tag_texts.h"

#include "core/l10n/app_localizations.h"

TagTexts TagTexts::of(const AppLocalizations &l10n) {
    if (l10n.localeName() == QLatin1String("ru")) {
        return TagTexts{
            .title = QStringLiteral("Теги"),
            .noTags = QStringLiteral("Нет тегов"),
            .emptyMessage = QStringLiteral("Создайте первый тег для категоризации\nактивностей и записей"),
            .createTag = QStringLiteral("Создать тег"),
            .nameHint = QStringLiteral("Название тега"),
            .icon = QStringLiteral("Иконка"),
            .iconSelected = QStringLiteral("Выбрана"),
            .iconNotSelected = QStringLiteral("Не выбраны"),
            .color = QStringLiteral("Цвет"),
            .deleteLabel = QStringLiteral("Удалить"),
            .deleteQuestion = QStringLiteral("Удалить тег?"),
            .save = QStringLiteral("Сохранить"),
            .cancel = QStringLiteral("Отмена"),
            .deleteMessageTemplate =
                QStringLiteral("Тег «%1» будет удалён. Активности и записи с этим тегом не удаляются."),
        };
    }
    return TagTexts{
        .title = QStringLiteral("Tags"),
        .noTags = QStringLiteral("No tags"),
        .emptyMessage = QStringLiteral("Create your first tag to categorize\nactivities and entries"),
        .createTag = QStringLiteral("Create tag"),
        .nameHint = QStringLiteral("Tag name"),
        .icon = QStringLiteral("Icon"),
        .iconSelected = QStringLiteral("Selected"),
        .iconNotSelected = QStringLiteral("Not selected"),
        .color = QStringLiteral("Color"),
        .deleteLabel = QStringLiteral("Delete"),
        .deleteQuestion = QStringLiteral("Delete tag?"),
        .save = QStringLiteral("Save"),
        .cancel = QStringLiteral("Cancel"),
        .deleteMessageTemplate = QStringLiteral(
            "Tag \"%1\" will be deleted. Activities and entries with this tag are not deleted."),
    };
}
