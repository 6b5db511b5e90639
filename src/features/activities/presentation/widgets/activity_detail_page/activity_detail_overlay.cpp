/*
 * Opens the activity form in one of two containers, chosen by the width seen from the calling
 * widget. The state holders are looked up from that widget first, then the inputs are bundled and
 * moved into either a dialog or a pushed page. Each route ends in the same guarded callback, which
 * tells the caller that the form has gone.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"

#include "app/shell/tabs/tab_title_scope.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_desktop_dialog.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_page.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_providers.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"

#include <QPointer>
#include <QTimer>

void showActivityDetailOverlay(QWidget *context, std::optional<Activity> activity,
                               std::optional<QDateTime> initialDueDate,
                               std::optional<ActivityType> initialType, std::optional<Activity> seed,
                               std::function<void()> onClosed) {
    // Without a context nothing opens, and onClosed is not called either.
    if (!context) return;
    QPointer<QWidget> guard(context);
    auto closed = [guard, onClosed = std::move(onClosed)] {
        // The caller may be destroyed while the form is open; its callback could then reach into
        // dead objects.
        if (guard && onClosed) onClosed();
    };
    const std::optional<ActivityDetailDependencies> dependencies = ActivityDetailProviders::of(context);
    if (!dependencies) {
        qWarning("The activity form has no state holders above its caller");
        // Deferred to the event loop, so the caller is not called back before this function has
        // returned. With context as receiver, the timer lapses if it is destroyed first.
        QTimer::singleShot(0, context, closed);
        return;
    }
    ActivityDetailFormHost::Inputs inputs{std::move(activity), std::move(initialDueDate),
                                          std::move(initialType), std::move(seed)};
    if (isActivityDetailDesktop(context)) {
        auto *dialog = new ActivityDetailDesktopDialog(*dependencies, std::move(inputs),
                                                       TabTitleScope::capture(context), context);
        FadeScaleDialog::Options options;
        options.barrierOpacity = 0.45;
        options.panel = true;
        QPointer<FadeScaleDialog> entry = NavigatorTransitions::showFadeScaleDialog(
            context, dialog, [closed](std::optional<QVariant>) { closed(); }, options);
        // Set after showing, because `entry` exists only then. The QPointer turns a late close
        // request into a no-op.
        dialog->setOnClose([entry] {
            if (entry) entry->close();
        });
        return;
    }
    auto *page = new ActivityDetailPage(*dependencies, std::move(inputs), context);
    NavigatorTransitions::pushFadeScale(context, page, RouteSettings{QStringLiteral("/activities/:id"), {}},
                                        [closed](QVariant) { closed(); });
}
