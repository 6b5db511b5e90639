/*
 * Builds a column with a drag handle above a templates panel and shows it as a modal bottom sheet.
 * Both panel actions follow the same path: close the sheet, then open the activity detail overlay
 * on the context widget, either seeded from a template or on an existing series. The panel has to
 * be built before the sheet exists, so its callbacks share a pointer that is filled once the sheet
 * is shown.
 */
#include "features/activities/presentation/widgets/activities_page/templates_sheet.h"

#include "features/activities/presentation/widgets/activities_page/templates_panel.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "shared/widgets/bottom_sheet_handle.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QPointer>
#include <QVBoxLayout>

ModalBottomSheet *showActivityTemplatesSheet(QWidget *context, ActivityTemplatesBloc &templates,
                                             ActivitiesBloc &activities,
                                             std::optional<QDateTime> initialDueDate,
                                             std::function<void()> onClosed) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ActivityTemplatesSheet"));
    auto *column = new QVBoxLayout(content);
    // 8 above and below the handle, at the scale of the layer the sheet opens on.
    const int gap = qRound(8 * UiScope::scaleFor(OverlayHost::of(context)));
    column->setContentsMargins(0, gap, 0, 0);
    column->setSpacing(gap);
    column->addWidget(new BottomSheetHandle(content), 0, Qt::AlignHCenter);
    // The sheet is known only once it is shown; the panel's actions reach it through this.
    auto sheet = std::make_shared<QPointer<ModalBottomSheet>>();
    // Callbacks can run after the context widget is destroyed; this pointer then reads null, where
    // a raw one would dangle.
    const QPointer<QWidget> owner = context;
    auto *panel = new TemplatesPanel(
        templates, activities,
        TemplatesPanel::Callbacks{
            .onSpawn =
                [sheet, owner, initialDueDate](const Activity &seed) {
                    // The inner pointer is null until the sheet has been shown and again once it
                    // is destroyed, so it is tested before closing.
                    if (*sheet) (*sheet)->close();
                    if (owner)
                        showActivityDetailOverlay(owner, std::nullopt, initialDueDate, std::nullopt, seed);
                },
            .onOpenSeries =
                [sheet, owner](const Activity &series) {
                    if (*sheet) (*sheet)->close();
                    if (owner) showActivityDetailOverlay(owner, series);
                },
        },
        content);
    // With stretch 1 against the handle's 0, the panel takes all the height the handle leaves.
    column->addWidget(panel, 1);
    *sheet = NavigatorTransitions::showModalBottomSheet(
        context, content,
        [owner, onClosed = std::move(onClosed)](std::optional<QVariant>) {
            // The sheet's result is ignored. `onClosed` may be empty, and calling an empty
            // std::function throws.
            if (owner && onClosed) onClosed();
        },
        ModalBottomSheet::Options{.heightFraction = 0.72});
    return *sheet;
}
