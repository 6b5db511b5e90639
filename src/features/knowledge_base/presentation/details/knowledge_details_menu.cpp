/*
 * Offers a page's details as an anchored menu, or hands over to the sheet when the window is
 * compact. menuEntries() turns the editor's state into plain entries; showKnowledgeDetailsMenu()
 * shows them and sends the chosen action to the cubit, by way of a picker or a confirmation where
 * one is needed. Answers can come late, so the widget and the cubit are held by guarded pointers
 * and the state is a copy from the time of opening. keepTagOrder() gives a picker's unordered
 * answer a stable order.
 */
#include "features/knowledge_base/presentation/details/knowledge_details_menu.h"

#include "core/tags/bloc/tags_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/details/knowledge_details_sheet.h"
#include "features/knowledge_base/presentation/editor/dialogs/editor_alert_dialog.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/icon_menu_sheet.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/pickers/tag_picker.h"
#include "shared/widgets/responsive_context.h"

#include <QPointer>

namespace KnowledgeDetails {

namespace {

// A kit widget brings its own texts; for other widgets the Qt locale decides between Russian and
// the default language.
KnowledgeDetailsTexts textsFor(QWidget *context) {
    if (auto *kit = qobject_cast<KitWidget *>(context)) return KnowledgeDetailsTexts::of(*kit->l10n());
    return KnowledgeDetailsTexts::of(context->locale().language() == QLocale::Russian);
}

void pickIcon(const KnowledgeDetailsPickers &pickers, QWidget *context, std::optional<AppIcon> current,
              std::function<void(std::optional<AppIcon>)> done) {
    // A picker supplied by the caller wins over the kit's own sheet.
    if (pickers.pickIcon) return pickers.pickIcon(context, current, std::move(done));
    IconPicker::showIconMenuSheet(context, current, std::move(done));
}

void pickTags(const KnowledgeDetailsPickers &pickers, QWidget *context, QSet<QString> selected,
              std::function<void(QSet<QString>)> done) {
    if (pickers.pickTags) return pickers.pickTags(context, std::move(selected), std::move(done));
    // With no catalogue there is nothing to choose from. The selection is answered unchanged
    // rather than dropped, so the caller's `done` still runs.
    if (!pickers.tags) return done(selected);
    TagPicker::showTagPicker(context, *pickers.tags, std::move(selected), std::move(done));
}

} // namespace

QList<MenuEntry> menuEntries(const KnowledgeEditorCubit &cubit, const KnowledgeDetailsTexts &texts) {
    const auto &state = cubit.state();
    QList<MenuEntry> entries;
    // A missing or unknown icon name shows the default glyph.
    entries.append({KnowledgeDetailsAction::icon, texts.icon,
                    IconNames::iconFromName(state.selectedIconName).value_or(EditorIcons::kInterests)});
    // Goes by the stored name, so a name that no longer matches an icon can still be removed.
    if (state.selectedIconName) {
        entries.append({KnowledgeDetailsAction::removeIcon, texts.removeIcon, EditorIcons::kClose});
    }
    entries.append(
        {KnowledgeDetailsAction::tags, texts.tags, EditorIcons::kLabel, !state.selectedTagIds.isEmpty()});
    entries.append({KnowledgeDetailsAction::fullWidth, texts.fullWidth,
                    state.isFullWidth ? EditorIcons::kWidthFull : EditorIcons::kWidthNormal,
                    state.isFullWidth});
    entries.append({KnowledgeDetailsAction::hideFromGraph, texts.hideFromGraph, EditorIcons::kVisibilityOff,
                    state.hideFromGraph});
    // The three flags are selected, destructive and dividerBefore: never ticked, shown as
    // destructive, and set apart from the entries above.
    entries.append(
        {KnowledgeDetailsAction::remove, texts.deleteEntry, EditorIcons::kDelete, false, true, true});
    return entries;
}

void showKnowledgeDetailsMenu(QWidget *context, KnowledgeEditorCubit &cubit, QPoint anchor,
                              KnowledgeDetailsPickers pickers, std::function<void()> done) {
    const KnowledgeDetailsTexts texts = textsFor(context);
    const QList<MenuEntry> entries = menuEntries(cubit, texts);
    // What the menu acts on is what it showed, read once here.
    const auto opened = cubit.state();
    QList<AnchoredMenuEntry<KnowledgeDetailsAction>> options;
    for (const MenuEntry &entry : entries) {
        // The menu has no divider flag of its own; the divider is an item that must come just
        // before its option.
        if (entry.dividerBefore) options.append(AnchoredMenuDivider<KnowledgeDetailsAction>{});
        options.append(AnchoredMenuOption<KnowledgeDetailsAction>{entry.action, entry.label, entry.leading,
                                                                  entry.selected, entry.destructive});
    }
    // The page may close while the menu or a picker is open, so neither object is captured by
    // plain pointer.
    QPointer<QWidget> guard(context);
    QPointer<KnowledgeEditorCubit> holder(&cubit);
    showAnchoredMenu<KnowledgeDetailsAction>(
        context, anchor, std::move(options),
        [guard, holder, opened, pickers, texts, done](std::optional<KnowledgeDetailsAction> action) {
            const auto finish = [done] {
                if (done) done();
            };
            // A dismissed menu changes nothing, but `done` must still run or a caller waiting for
            // it would hang.
            if (!action || !guard || !holder) return finish();
            switch (*action) {
            case KnowledgeDetailsAction::icon:
                pickIcon(pickers, guard, IconNames::iconFromName(opened.selectedIconName),
                         [holder, finish](std::optional<AppIcon> icon) {
                             // No icon means the picker was left without a choice and keeps the
                             // current one; clearing has its own entry.
                             if (icon && holder) holder->setIcon(IconNames::iconToName(icon));
                             finish();
                         });
                // Returns without finish(): the picker's answer calls it, so `done` waits for the
                // choice.
                return;
            case KnowledgeDetailsAction::removeIcon:
                holder->setIcon(std::nullopt);
                return finish();
            case KnowledgeDetailsAction::tags: {
                // The list is kept beside the set given to the picker, because the set loses the
                // page's order and keepTagOrder() needs it.
                const QStringList ids = opened.selectedTagIds;
                pickTags(pickers, guard, QSet<QString>(ids.begin(), ids.end()),
                         [holder, finish, ids, tags = pickers.tags](QSet<QString> chosen) {
                             // The picker always answers, so the tags are handed over even unchanged.
                             if (holder) holder->setTags(keepTagOrder(ids, chosen, tags));
                             finish();
                         });
                return;
            }
            case KnowledgeDetailsAction::fullWidth:
                // Flips the value the menu showed: if it read off, this sets on, even if the state
                // has changed in the meantime.
                holder->setFullWidth(!opened.isFullWidth);
                return finish();
            case KnowledgeDetailsAction::hideFromGraph:
                holder->setHideFromGraph(!opened.hideFromGraph);
                return finish();
            case KnowledgeDetailsAction::remove:
                // finish() is not tied to the answer, so `done` does not tell whether the entry
                // was deleted. The cubit is checked again when Delete is pressed.
                showDeleteConfirmation(guard, texts, [holder] {
                    if (holder) holder->tryDelete();
                });
                return finish();
            }
        });
}

void openKnowledgeDetails(QWidget *context, KnowledgeEditorCubit &cubit, std::optional<QPoint> anchor,
                          KnowledgeDetailsPickers pickers, std::function<void()> done) {
    QWidget *window = context->window();
    // The size class the page's header follows, so a compact header always gets the sheet.
    if (ResponsiveContext::sizeClass(context) == WindowSizeClass::compact) {
        return showKnowledgeDetailsSheet(context, cubit, std::move(pickers), std::move(done));
    }
    // The default anchor is the window's top right corner in global coordinates, taken from the
    // window and not from the widget that asked.
    const QPoint corner = window->mapToGlobal(QPoint(window->width(), 0));
    showKnowledgeDetailsMenu(context, cubit, anchor.value_or(corner), std::move(pickers), std::move(done));
}

// Three passes, each skipping ids already placed, so duplicates fall away. With before = b, a,
// chosen = a, b, c, x and a catalogue of c, a, b, the first pass gives b, a, the second adds c,
// and the unknown x comes last: b, a, c, x.
QStringList keepTagOrder(const QStringList &before, const QSet<QString> &chosen, const TagsBloc *tags) {
    QStringList ordered;
    for (const QString &id : before)
        if (chosen.contains(id) && !ordered.contains(id)) ordered.append(id);
    if (tags) {
        for (const Tag &tag : tags->state().tags())
            if (chosen.contains(tag.id()) && !ordered.contains(tag.id())) ordered.append(tag.id());
    }
    QStringList rest;
    for (const QString &id : chosen)
        if (!ordered.contains(id)) rest.append(id);
    // A set's iteration order is arbitrary, so the leftover ids are sorted to give the same list
    // each time.
    rest.sort();
    return ordered + rest;
}

FadeScaleDialog *showDeleteConfirmation(QWidget *context, const KnowledgeDetailsTexts &texts,
                                        std::function<void()> onDelete) {
    // Cancel carries an empty callback; only Delete has something to run.
    return EditorAlertDialog::show(
        context, texts.deleteTitle, texts.deleteMessage,
        {EditorAlertDialog::Action{texts.cancel, {}},
         EditorAlertDialog::Action{texts.deleteAction, std::move(onDelete), true}});
}

} // namespace KnowledgeDetails
