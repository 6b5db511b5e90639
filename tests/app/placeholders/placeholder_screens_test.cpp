/*
 * Checks the pages that PlaceholderScreens builds from a screen name or a route pattern, and the
 * page the router shows for a path it does not know. The first test reads title and object name
 * from each page in two languages. The second joins a router to a navigator, goes to an unknown
 * path and follows the page's button back to "/".
 */
#include "app/placeholders/placeholder_screens.h"

#include "app/app_test_support.h"
#include "app/placeholders/placeholder_page.h"
#include "app/router/app_router.h"
#include "core/api/auth_service.h"
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_secure_store.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

const QLocale kRussian(QLocale::Russian, QLocale::Russia);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// A page without the button gives an empty string, so a comparison with the expected label fails
// without reading a null pointer.
QString actionText(const PlaceholderPage &page) {
    const auto *button = page.findChild<QPushButton *>(QStringLiteral("placeholderAction"));
    return button ? button->text() : QString();
}

TEST(PlaceholderScreensTest, EachScreenShowsItsNameInTheInterfaceLanguage) {
    struct Case {
        const char *screen;
        const char *english;
        const char *russian;
    };
    const Case kCases[] = {
        {"KnowledgeBasePage", "Knowledge Base", "База знаний"},
        {"ActivityDetailPage", "Activity", "Активность"},
        {"KnowledgeEditorPage", "Knowledge page", "Страница знаний"},
        {"TagDetailPage", "Tag", "Тег"},
        {"/tags/:id", "Tag", "Тег"},
    };
    for (const Case &c : kCases) {
        std::unique_ptr<PlaceholderPage> page(PlaceholderScreens::page(QString::fromUtf8(c.screen)));
        // One page object takes both locales in turn, so the Russian title also shows that a page
        // already built changes its language.
        page->setLocale(kEnglish);
        EXPECT_EQ(page->title(), QString::fromUtf8(c.english)) << c.screen;
        page->setLocale(kRussian);
        EXPECT_EQ(page->title(), QString::fromUtf8(c.russian)) << c.screen;
        EXPECT_EQ(page->objectName(), QString::fromUtf8(c.screen));
    }
}

TEST(PlaceholderScreensTest, TheRoutersErrorScreenSpeaksRussianAndLeadsHome) {
    FakeSecureStore store;
    // The guest flag lets the access rule admit "/"; with neither token nor flag the click below
    // would end on "/login" and the last wait would fail.
    store.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
    AuthService auth(store);
    AppRouter router(auth, [](const QString &name, const QVariant &) -> QWidget * {
        return PlaceholderScreens::page(name);
    });
    PageNavigator view;
    view.setLocale(kRussian);
    router.setView(&view);

    router.go(QStringLiteral("/nowhere"));
    ASSERT_TRUE(test_support::processEventsUntil([&] { return router.location() == u"/nowhere"; }));
    auto *error = qobject_cast<PlaceholderPage *>(view.currentPage());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->title(), QString::fromUtf8("Страница не найдена: /nowhere"));
    EXPECT_EQ(actionText(*error), QString::fromUtf8("На главную"));

    error->findChild<QPushButton *>(QStringLiteral("placeholderAction"))->click();
    ASSERT_TRUE(test_support::processEventsUntil([&] { return router.location() == u"/"; }));
}

} // namespace
