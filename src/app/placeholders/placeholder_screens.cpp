#include "app/placeholders/placeholder_screens.h"

#include "app/di/feature_stand_ins.h"
#include "app/placeholders/placeholder_page.h"
#include "app/router/app_router.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/ui_scope.h"

#include <QPointer>

namespace {

bool isCompact(QWidget *context) {
    return UiScope::logicalWidthFor(context) < 600;
}

// A dialog on desktop widths, a pushed page in compact windows.
void showOverlay(QWidget *context, const QString &name) {
    if (isCompact(context)) {
        NavigatorTransitions::pushFadeScale(context, new PlaceholderPage(name));
        return;
    }
    auto *dialog = new PlaceholderPage(name);
    dialog->resize(520, 360);
    FadeScaleDialog *shown = NavigatorTransitions::showFadeScaleDialog(context, dialog);
    dialog->addAction(QStringLiteral("Close"), [shown = QPointer<FadeScaleDialog>(shown)] {
        if (shown) shown->close();
    });
}

} // namespace

PlaceholderPage *PlaceholderScreens::activitiesPage() {
    return new PlaceholderPage(QStringLiteral("ActivitiesPage"));
}

PlaceholderPage *PlaceholderScreens::knowledgeBasePage() {
    return new PlaceholderPage(QStringLiteral("KnowledgeBasePage"));
}

PlaceholderPage *PlaceholderScreens::tagsPage() {
    return new PlaceholderPage(QStringLiteral("TagsPage"));
}

PlaceholderPage *PlaceholderScreens::page(const QString &name) {
    return new PlaceholderPage(name);
}

PlaceholderPage *PlaceholderScreens::loginPage(std::unique_ptr<AuthBloc> auth, AppRouter &router) {
    auto *screen = new PlaceholderPage(QStringLiteral("LoginPage"));
    // The screen owns its account state holder.
    auth->setParent(screen);
    AuthBloc *bloc = auth.release();
    QObject::connect(bloc, &StateHolder::stateChanged, screen, [bloc, &router] {
        if (bloc->state().guestEntered) router.go(QStringLiteral("/"));
    });
    screen->addAction(QStringLiteral("Continue as guest"), [bloc] { bloc->continueAsGuest(); });
    return screen;
}

void PlaceholderScreens::showActivityDetailOverlay(QWidget *context) {
    showOverlay(context, QStringLiteral("ActivityDetailPage"));
}

void PlaceholderScreens::showTagEditor(QWidget *context) {
    showOverlay(context, QStringLiteral("TagEditor"));
}

void PlaceholderScreens::showSearchOverlay(QWidget *context, const QString &searchContext) {
    showOverlay(context, QStringLiteral("SearchOverlay (%1)").arg(searchContext));
}

void PlaceholderScreens::openSettings(QWidget *context) {
    if (isCompact(context)) {
        NavigatorTransitions::pushFadeScale(context, new PlaceholderPage(QStringLiteral("SettingsPage")));
        return;
    }
    showOverlay(context, QStringLiteral("SettingsDesktopDialog"));
}
