#include "app/di/feature_stand_ins.h"

#include "app/app_test_support.h"

#include <gtest/gtest.h>

namespace {

// The login screen owns its account state holder and may close while the keyring still
// answers; the answer must then find nothing to touch (AddressSanitizer shows the fault).
TEST(AuthBlocTest, GuestModeAnsweredAfterTheScreenClosedTouchesNothing) {
    AppFixture app;
    app.initLocator();
    auto bloc = app.locator.create<AuthBloc>();
    app.platform.secureStore.holdingWrites = true;
    bool finished = false;
    auto waiter = test_support::awaitInto(bloc->continueAsGuest(), finished);
    ASSERT_FALSE(finished);
    bloc.reset();
    app.platform.secureStore.releaseHeld();
    EXPECT_TRUE(finished);
    EXPECT_EQ(app.platform.secureStore.entries.value(QStringLiteral("guest_mode")), QStringLiteral("true"));

    auto open = app.locator.create<AuthBloc>();
    EXPECT_TRUE(AppFixture::run([&]() -> QCoro::Task<bool> {
        co_await open->continueAsGuest();
        co_return open->state().guestEntered;
    }()));
}

} // namespace
