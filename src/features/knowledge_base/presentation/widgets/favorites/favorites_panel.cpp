/*
 * Chooses a sheet or a dialog by the window's size class, fills it with the favourites and shows
 * it over the context. Opening an item is wrapped so that the overlay is closed first, while
 * removing one is passed on without closing anything.
 */
#include "features/knowledge_base/presentation/widgets/favorites/favorites_panel.h"

#include "features/knowledge_base/presentation/widgets/favorites/favorites_bottom_sheet.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorites_dialog.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/responsive_context.h"

#include <QPointer>

QWidget *showFavoritesPanel(QWidget *context, QList<KnowledgeItem> items, FavoritesPanelCallbacks callbacks) {
    // The panel closes first, then the page opens; the closer is known once the panel exists.
    auto close = std::make_shared<std::function<void()>>();
    FavoritesContent::Callbacks content{
        .onOpen =
            [close, onOpen = callbacks.onOpen](const KnowledgeItem &item) {
                // Both branches fill the shared closer only after the overlay is shown, so it is
                // tested before the call.
                if (*close) (*close)();
                if (onOpen) onOpen(item);
            },
        .onRemove = callbacks.onRemove,
    };
    if (ResponsiveContext::sizeClass(context) == WindowSizeClass::compact) {
        auto *sheet = new FavoritesBottomSheet(std::move(items), std::move(content));
        // A guarded pointer, since the overlay may be destroyed before the closer runs; closing
        // then does nothing.
        QPointer<ModalBottomSheet> shown = NavigatorTransitions::showModalBottomSheet(context, sheet);
        *close = [shown] {
            if (shown) shown->close();
        };
        return sheet;
    }
    auto *dialog = new FavoritesDialog(std::move(items), std::move(content));
    QPointer<FadeScaleDialog> shown = NavigatorTransitions::showFadeScaleDialog(context, dialog);
    *close = [shown] {
        if (shown) shown->close();
    };
    return dialog;
}
