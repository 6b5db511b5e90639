/*
 * Copies the texts of the tag screens out of the given localizations into plain strings, which do
 * not follow a later change of language.
 */
#include "features/tags/presentation/widgets/tag_texts.h"

#include "core/l10n/app_localizations.h"

TagTexts TagTexts::of(const AppLocalizations &l10n) {
    // C++ requires these initializers to keep the order in which the struct declares its fields.
    return TagTexts{
        .title = l10n.tagsTitle(),
        .noTags = l10n.tagsNoTags(),
        .emptyMessage = l10n.tagsEmptyMessage(),
        .createTag = l10n.tagsCreateTag(),
        .nameHint = l10n.tagEditorNameHint(),
        .icon = l10n.tagEditorIcon(),
        .iconSelected = l10n.tagEditorIconSelected(),
        .iconNotSelected = l10n.tagEditorIconNotSelected(),
        .color = l10n.tagEditorColor(),
        .deleteLabel = l10n.deleteAction(),
        .deleteQuestion = l10n.tagEditorDeleteQuestion(),
        .save = l10n.save(),
        .cancel = l10n.cancel(),
    };
}
