/*
 * Builds the tag editor's content once and puts it in one of two hosts, a bottom sheet or a
 * dialog, by the width class of `context` at the time of opening. Either way the content's close
 * request closes its host, and the caller gets the content back, not the host.
 */
#include "features/tags/presentation/widgets/tag_editor/show_tag_editor.h"

#include "features/tags/presentation/widgets/tag_editor/tag_editor_content.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/desktop_page_overlay.h"
#include "shared/widgets/mobile_sheet_shell.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/responsive_context.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr double kDialogWidth = 680;
constexpr double kDialogHeightFraction = 0.82;
constexpr double kSheetHeightFraction = 0.92;
} // namespace

QWidget *showTagEditor(QWidget *context, TagsBloc &tags, std::optional<Tag> existing,
                       std::function<void()> onDeleted, Clock *clock) {
    // Returns before anything is built, so there is nothing to clean up.
    if (!context) return nullptr;
    // The delete row belongs to an existing tag only.
    if (!existing) onDeleted = {};
    // Takes over the callback, so the clearing above has to come first.
    auto *content = new TagEditorContent({tags, clock}, std::move(existing), std::move(onDeleted));
    if (ResponsiveContext::sizeClass(context) == WindowSizeClass::compact) {
        auto *shell = new MobileSheetShell(content, kSheetHeightFraction);
        shell->setObjectName(QStringLiteral("TagEditorMobileSheet"));
        QPointer<ModalBottomSheet> shown = NavigatorTransitions::showModalBottomSheet(context, shell);
        // The guarded pointer turns null once the sheet is gone, so a late request does nothing.
        // With the content as context object, the connection ends when the content does.
        QObject::connect(content, &TagEditorContent::closeRequested, content, [shown] {
            if (shown) shown->close();
        });
        return content;
    }
    auto *dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("TagEditorDesktopDialog"));
    // The overlay host draws at the interface scale already, so the limits stay in window pixels.
    auto *panel = new DesktopPageOverlay(content, {.maxWidth = kDialogWidth,
                                                   .maxHeightFraction = kDialogHeightFraction,
                                                   .alignment = QPointF(0, -0.08)});
    auto *layout = new QVBoxLayout(dialog);
    // Lets the panel's overlay fill the whole dialog, which has no look of its own here.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    QPointer<FadeScaleDialog> shown = NavigatorTransitions::showFadeScaleDialog(
        context, dialog, {}, {.barrierOpacity = 0.45, .panel = true});
    QObject::connect(content, &TagEditorContent::closeRequested, content, [shown] {
        // Guarded as for the sheet, since the dialog may be gone by then.
        if (shown) shown->close();
    });
    return content;
}
