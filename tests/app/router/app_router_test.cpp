/*
 * Drives the router inside a window with floating entries, to check what becomes of an open dialog
 * when a route is pushed over it and then popped or replaced. The fixture starts as a guest on
 * "/"; each test opens a dialog, pushes "/login" and leaves it by Escape or by go(). Events run
 * until the location changes, then the manual clock is moved on for the transition.
 */
#include "app/router/app_router.h"

#include "core/api/auth_service.h"
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/snackbar_utils.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_secure_store.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// A window as the application builds it: the routed screens in a scope, floating entries above.
class AppRouterOverlayTest : public ::testing::Test {
protected:
    AppRouterOverlayTest() {
        // The manual clock is set before the first navigation, so that transition already runs on
        // the time the fixture gives it.
        AnimationClock::set(&animations);
        store.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
        router = std::make_unique<AppRouter>(auth, [](const QString &name, const QVariant &) -> QWidget * {
            auto *screen = new QLabel(name);
            screen->setObjectName(name);
            return screen;
        });
        window.setAttribute(Qt::WA_DontShowOnScreen);
        view = new PageNavigator;
        window.setContent(view);
        window.resize(1000, 700);
        router->setView(view);
        window.show();
        navigate([&] { router->go(QStringLiteral("/")); }, "/");
    }
    // The destructor body runs before the members are destroyed, so the shared pointer is cleared
    // while the clock still exists.
    ~AppRouterOverlayTest() override { AnimationClock::set(nullptr); }

    // ASSERT_TRUE needs a function that returns void, so the constructor can wait for its first
    // route only through a method like this one.
    void navigate(const std::function<void()> &step, const char *location) {
        step();
        ASSERT_TRUE(test_support::processEventsUntil(
            [&] { return router->location() == QString::fromUtf8(location); }));
        animations.advance(500ms);
    }

    FadeScaleDialog *openDialog(std::optional<QVariant> *answer) {
        auto *content = new QLabel(QStringLiteral("dialog"));
        content->setMinimumSize(200, 100);
        auto *dialog = NavigatorTransitions::showFadeScaleDialog(
            view->currentPage(), content,
            [answer](std::optional<QVariant> value) { *answer = value ? value : QVariant(); });
        animations.advance(300ms);
        return dialog;
    }

    OverlayHost *host() { return OverlayHost::of(view); }

    ManualClock animations;
    // The service uses the store and the router uses the service, so this order builds each before
    // its user and destroys it after.
    FakeSecureStore store;
    AuthService auth{store};
    std::unique_ptr<AppRouter> router;
    UiScope window;
    PageNavigator *view = nullptr;
};

TEST_F(AppRouterOverlayTest, APushedRouteShowsAboveTheDialogThatStepsAsideUntilItIsPopped) {
    std::optional<QVariant> answer;
    // QPointer turns null when the dialog is deleted, so the checks below tell a hidden dialog
    // from a destroyed one.
    QPointer<FadeScaleDialog> dialog = openDialog(&answer);
    int closed = 0;
    navigate([&] { router->push(QStringLiteral("/login"), {}, [&] { ++closed; }); }, "/login");

    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible()) << "the pushed page would sit under the dialog";
    EXPECT_EQ(view->currentPage()->objectName(), u"login");
    EXPECT_EQ(closed, 0);

    // Escape on the pushed page pops it; the dialog comes back, unanswered.
    QTest::keyClick(view->currentPage(), Qt::Key_Escape);
    ASSERT_TRUE(test_support::processEventsUntil([&] { return closed == 1; }));
    animations.advance(500ms);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(router->location(), u"/");
}

TEST_F(AppRouterOverlayTest, GoClosesTheDialogsOfTheReplacedScreensButKeepsThePlates) {
    std::optional<QVariant> answer;
    QPointer<FadeScaleDialog> dialog = openDialog(&answer);
    int closed = 0;
    navigate([&] { router->push(QStringLiteral("/login"), {}, [&] { ++closed; }); }, "/login");
    SnackbarUtils::showSuccess(view->currentPage(), QStringLiteral("Login successful"));

    navigate([&] { router->go(QStringLiteral("/")); }, "/");

    EXPECT_TRUE(answer.has_value()) << "the dialog's owner hears that it closed";
    EXPECT_FALSE(host()->entries().contains(dialog.data()))
        << "a login from settings must end on the main page, not back in settings";
    // The callback given to push() belongs to a pop; go() replaces the pages without calling it.
    EXPECT_EQ(closed, 0) << "the screen that pushed the route is gone";
    // The one entry left is the success message, which does not belong to a screen and so outlives
    // the replaced pages.
    ASSERT_EQ(host()->entries().size(), 1);
    EXPECT_FALSE(host()->entries().first()->belongsToScreen());
}

} // namespace
