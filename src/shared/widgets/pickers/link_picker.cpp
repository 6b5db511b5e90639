/*
 * Shows a link picker as a dialog on desktop layouts and as a bottom sheet otherwise, and reports
 * when it closes. The multiple choice variant keeps its choice in one shared set, which the row
 * tiles read, the row taps change and the closing callback hands out as it stands at that moment.
 */
#include "shared/widgets/pickers/link_picker.h"

#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/responsive_context.h"
#include "shared/widgets/ui_scope.h"

#include <QPointer>

#include <memory>

namespace LinkPicker {

bool showLinkPicker(QWidget *context, LinkPickerScaffold *body, std::function<void()> closed) {
    body->setLocale(context->locale());
    // The value is ignored, so a sheet closed by Escape reports the same as one closed at the
    // body's request.
    auto finish = [closed = std::move(closed)](std::optional<QVariant>) {
        if (closed) closed();
    };
    if (ResponsiveContext::isDesktopOverlay(context)) {
        FadeScaleDialog::Options options{.barrierOpacity = 0.45};
        options.edgeInset = 24;
        options.surfaceColor = UiScope::themeFor(context).colors.background;
        if (FadeScaleDialog *entry =
                NavigatorTransitions::showFadeScaleDialog(context, body, finish, options)) {
            QObject::connect(body, &LinkPickerScaffold::closeRequested, entry, [entry] { entry->close(); });
            return true;
        }
    } else if (ModalBottomSheet *entry = NavigatorTransitions::showModalBottomSheet(
                   context, body, finish, {.heightFraction = 0.75})) {
        QObject::connect(body, &LinkPickerScaffold::closeRequested, entry, [entry] { entry->close(); });
        return true;
    }
    // Nowhere to show it: the picker closes at once with nothing changed.
    delete body;
    // `finish` was passed on by copy, so it can still answer here; `closed` then runs before this
    // function returns.
    finish(std::nullopt);
    return false;
}

LinkPickerScaffold *multiSelectScaffold(const MultiSelect &picker, std::shared_ptr<QSet<QString>> selection) {
    auto *scaffold = makeLinkPickerScaffold<Entry>(
        {picker.title, picker.searchHint, picker.noResultsText, picker.emptyText, picker.emptyIcon},
        picker.entries, [](const Entry &entry) { return entry.title; },
        [selection](const Entry &entry) {
            return LinkPickerTile{entry.icon, entry.iconColor, entry.title, entry.subtitle,
                                  selection->contains(entry.id)};
        },
        {});
    // The rows toggle the shared set; the scaffold repaints what changed.
    const auto entries = std::make_shared<QList<Entry>>(picker.entries);
    // The tap handler does not keep the scaffold alive, so it checks for it before asking for a
    // repaint.
    QPointer<LinkPickerScaffold> guard(scaffold);
    scaffold->setRowTap([selection, entries, guard](int index) {
        const QString &id = (*entries)[index].id;
        // `remove` tells whether the id was in the set, so a tap takes out a chosen id and puts in
        // a missing one.
        if (!selection->remove(id)) selection->insert(id);
        if (guard) guard->rowsChanged();
    });
    return scaffold;
}

LinkPickerScaffold *showLinkMultiSelectPicker(QWidget *context, MultiSelect picker,
                                              std::function<void(QSet<QString>)> done) {
    auto selection = std::make_shared<QSet<QString>>(picker.selectedIds);
    LinkPickerScaffold *scaffold = multiSelectScaffold(picker, selection);
    const bool shown = showLinkPicker(context, scaffold, [selection, done = std::move(done)] {
        if (done) done(*selection);
    });
    // When nothing could be shown, the scaffold is already deleted and `done` has received the
    // initial selection, so the pointer must not be handed out.
    return shown ? scaffold : nullptr;
}

} // namespace LinkPicker
