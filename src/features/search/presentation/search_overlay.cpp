/*
 * Opens the search in a frame that suits the window and returns the content inside it. The size
 * class of the context picks between a bottom sheet and a dialog. In both cases the content is
 * made first, then the frame around it, and last the content is given the way to close that frame.
 */
#include "features/search/presentation/search_overlay.h"

#include "features/search/presentation/widgets/search_content.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/desktop_page_overlay.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/responsive_context.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr double kDialogWidth = 560;
constexpr double kDialogHeightFraction = 0.65;
constexpr double kDialogRadius = 20;
constexpr double kSheetRadius = 24;
// The sheet's upper bound wins over its 200 px lower one on very short windows.
constexpr double kSheetHeightFraction = 0.7;
} // namespace

namespace SearchOverlay {

QWidget *show(QWidget *context, SearchSources sources, std::function<void(const Activity &)> onLocateActivity,
              SearchOpenHandlers handlers, SearchContext searchContext) {
    if (!context) return nullptr;
    // Decided once, at opening: the frame and the content's `isSheet` both follow from this value
    // and must agree.
    const bool compact = ResponsiveContext::sizeClass(context) == WindowSizeClass::compact;
    // `close` starts out empty because the frame does not exist yet; `setClose` fills it in below.
    // The dialog gets no locate callback, as its activities go to `handlers.onActivity`.
    auto *content =
        new SearchContent(sources, {.context = searchContext,
                                    .isSheet = compact,
                                    .onLocateActivity = compact ? std::move(onLocateActivity) : nullptr,
                                    .handlers = std::move(handlers),
                                    .close = {}});
    if (compact) {
        QPointer<ModalBottomSheet> shown = NavigatorTransitions::showModalBottomSheet(
            context, content, {},
            {.heightFraction = kSheetHeightFraction, .radius = kSheetRadius, .raised = true});
        // The content may ask to close after the sheet is already gone; the `QPointer` is null by
        // then and the call does nothing.
        content->setClose([shown] {
            if (shown) shown->close();
        });
        return content;
    }
    // A plain widget around the panel: the dialog transition shows this one, while the panel
    // inside sets the width, height and radius.
    auto *dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("SearchDesktopDialog"));
    auto *panel = new DesktopPageOverlay(content, {.maxWidth = kDialogWidth,
                                                   .maxHeightFraction = kDialogHeightFraction,
                                                   .alignment = QPointF(0, -0.15),
                                                   .radius = kDialogRadius,
                                                   .floating = true});
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    QPointer<FadeScaleDialog> shown = NavigatorTransitions::showFadeScaleDialog(
        context, dialog, {}, {.barrierOpacity = 0.45, .panel = true});
    // Guarded like the sheet's: closing twice, or after the dialog was destroyed, is harmless.
    content->setClose([shown] {
        if (shown) shown->close();
    });
    return content;
}

} // namespace SearchOverlay
