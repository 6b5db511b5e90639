// First start, and the data set the other journeys start from.
#include "journey_app.h"
#include "journey_home.h"

#include "app/di/service_locator.h"
#include "app/shell/main_page.h"
#include "app/shell/tabs/desktop_tab_bar.h"
#include "core/services/backup/backup_service.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/auth/presentation/pages/login_page.h"
#include "support/task_runner.h"

#include <QFile>

namespace {

// The data set is made once per run (a ctest fixture) through the backup import.
TEST(JourneyData, MakeTheLargeDataSetOnce) {
    qputenv("TARNEL_JOURNEY_REMAKE_DATA", "1");
    ASSERT_TRUE(JourneyHome::prepareLargeData());
}

TEST_F(JourneyScene, ImportBackup) {
    QFile file(qEnvironmentVariable("TARNEL_JOURNEY_BACKUP"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::optional<BackupResult> result;
    auto import = test_support::awaitInto(sl.get<BackupService>().importBytes(file.readAll()), result);
    ASSERT_TRUE(eventually([&] { return result.has_value(); }, std::chrono::minutes(3)));
    EXPECT_TRUE(result->success) << result->failure.value_or(QString()).toStdString();
}

TEST(Journeys, FirstStartAsAGuest) {
    JourneyHome home;
    ASSERT_TRUE(home.start(QStringLiteral("FreshHomeOpensOnTheLoginScreenAndAGuestReachesTheMainPage")));
    EXPECT_EQ(home.value(QStringLiteral("SELECT count(*) FROM activities")).toLongLong(), 0);
    // The guest stays a guest: the next start goes straight to the main page.
    ASSERT_TRUE(home.start(QStringLiteral("SecondStartOpensOnTheMainPage")));
}

TEST_F(JourneyScene, FreshHomeOpensOnTheLoginScreenAndAGuestReachesTheMainPage) {
    EXPECT_TRUE(findVisible<LoginPage>(&window()));
    EXPECT_FALSE(findVisible<MainPage>(&window()));
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isDesktopShell());
    EXPECT_TRUE(eventually([&] { return findVisible<ActivitiesPage>(page) != nullptr; }));
    EXPECT_EQ(databasePath(), home() + QStringLiteral("/.local/share/Tarnel/tarnel.sqlite"));
    EXPECT_GT(paintedShare(onScreen(page)), 0.02);
}

TEST_F(JourneyScene, SecondStartOpensOnTheMainPage) {
    EXPECT_FALSE(findVisible<LoginPage>(&window()));
    EXPECT_TRUE(mainPage());
}

} // namespace
