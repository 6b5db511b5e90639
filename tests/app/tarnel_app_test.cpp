#include "app/tarnel_app.h"

#include "app/app_test_support.h"
#include "app/theme/theme_cross_fade.h"
#include "app/theme/theme_cubit.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QCoro::Task<bool> setTheme(ThemeCubit &theme, AppThemeMode mode) {
    co_await theme.setTheme(mode);
    co_return true;
}

TEST(TarnelAppTest, AThemeChangeBlendsTheOldLookOutOver200Ms) {
    ManualClock clock;
    AnimationClock::set(&clock);
    // The root sets the process's default locale; later tests expect it untouched.
    const QLocale defaultLocale;
    {
        AppFixture app;
        app.initLocator();
        ThemeCubit &theme = app.locator.get<ThemeCubit>();
        AppFixture::run(setTheme(theme, AppThemeMode::light));
        TarnelApp root(app.locator, *app.platform.services());
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(800, 600);
        root.show();
        test_support::processPendingEvents();
        ThemeCrossFade &fade = *root.themeCrossFade();
        EXPECT_FALSE(fade.isRunning()) << "the first look is not blended in";

        AppFixture::run(setTheme(theme, AppThemeMode::dark));
        // The new look is in place at once, under the fading old one.
        EXPECT_EQ(UiScope::themeFor(root.scope()), theme.state().resolve(false));
        ASSERT_TRUE(fade.isRunning());
        EXPECT_TRUE(fade.isVisible());
        EXPECT_DOUBLE_EQ(fade.oldLookOpacity(), 1.0);
        clock.advance(100ms);
        EXPECT_NEAR(fade.oldLookOpacity(), 0.5, 1e-6);
        clock.advance(100ms);
        EXPECT_FALSE(fade.isRunning());
        EXPECT_FALSE(fade.isVisible());

        // Choosing the look already shown blends nothing.
        AppFixture::run(setTheme(theme, AppThemeMode::dark));
        EXPECT_FALSE(fade.isRunning());
    }
    AnimationClock::set(nullptr);
    QLocale::setDefault(defaultLocale);
}

} // namespace
