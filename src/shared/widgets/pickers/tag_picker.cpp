/*
 * Turns tags into link picker entries and opens the multi-select picker on them. The entries are
 * built from the tags' state at the moment of the call, and the picker then works by tag id: the
 * selected ids go in with the entries, and `done` takes a set of ids back.
 */
#include "shared/widgets/pickers/tag_picker.h"

#include "core/tags/bloc/tags_bloc.h"
#include "shared/utils/app_localizations_x.h"
#include "shared/utils/icon_names.h"

#include <QApplication>
#include <QWidget>

namespace TagPicker {

QList<LinkPicker::Entry> entriesFor(const QList<Tag> &tags) {
    QList<LinkPicker::Entry> entries;
    entries.reserve(tags.size());
    for (const Tag &tag : tags) {
        // A colour from another device may carry bits past 32.
        const auto argb = static_cast<QRgb>(static_cast<quint64>(tag.color()) & 0xFFFFFFFFu);
        // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
        // A stored 0x1FF336699 has been masked to 0xFF336699 by now, an opaque colour.
        entries.append({IconNames::iconFromName(tag.iconName()).value_or(kSellOutlined),
                        QColor::fromRgba(argb),
                        tag.id(),
                        tag.name(),
                        {}});
    }
    return entries;
}

void showTagPicker(QWidget *context, const TagsBloc &tagsBloc, QSet<QString> selectedIds,
                   std::function<void(QSet<QString>)> done) {
    // No widget may have the focus, in which case there is nothing to clear.
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    const auto l10n = AppLocalizationsX::l10n(context->locale());
    // Designated fields must stay in the order the struct declares them. `selectedIds` and `done`
    // are moved from here, so neither can be used after this call.
    LinkPicker::showLinkMultiSelectPicker(context,
                                          {.title = l10n->tagsTitle(),
                                           .searchHint = l10n->tagPickerSearchHint(),
                                           .noResultsText = l10n->tagPickerNoResults(),
                                           .emptyText = l10n->tagPickerEmpty(),
                                           .emptyIcon = kSellOutlined,
                                           .entries = entriesFor(tagsBloc.state().tags()),
                                           .selectedIds = std::move(selectedIds)},
                                          std::move(done));
}

} // namespace TagPicker
