/*
 * Runs the developer section, the backup dialogs and the notification tools on the real services
 * and a database, with fakes for the platform's file dialogs, secure store and notifications. The
 * fixture sets up the services, a window and a page in it; a test then builds a section there or
 * calls BackupDialog directly. Results are read back as a user would see them, from toasts through
 * plates() and from alerts through alertLines(). Services finish asynchronously, so tests await a
 * task or pump until a condition holds, while animations move with the manual clock. Cases in one
 * test share the page and the database, so each loop clears old overlays and undoes its own
 * damage.
 */
#include "features/settings/presentation/widgets/settings_page/sections/developer_settings_section.h"

#include "app/app_test_support.h"
#include "app/router/app_router.h"
#include "app/theme/theme_cubit.h"
#include "core/api/auth_service.h"
#include "core/api/sync_coordinator.h"
#include "core/database/sql/db_session.h"
#include "core/services/backup/backup_service.h"
#include "core/services/notification/notification_service.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/tags/domain/repositories/tags_repository.h"
#include "features/activities/domain/usecases/get_activities.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_tile.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/backup_dialog.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"
#include "features/settings/presentation/widgets/settings_page/overlay/settings_desktop_dialog.h"
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/scroll/fitted_scroll_area.h"
#include "shared/widgets/toast_content.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

using namespace std::chrono_literals;
using database_test::await;
using database_test::pumpUntil;

// The window speaks this locale because tools are found, and messages compared, by their English
// text.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Runs a task without a value to its end.
QCoro::Task<bool> finished(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

// Tells whether the statement succeeded. The job keeps its own copy of the SQL, since it runs
// through the database after this call has handed it over. Tests use it to rename a table and so
// make the service that needs it fail.
QCoro::Task<bool> execute(AppDatabase &database, QByteArray sql) {
    auto job = [sql](DbSession &session) { return session.sql().execute(sql); };
    auto done = co_await database.run(std::move(job));
    co_return done.has_value();
}

// The developer section over the real services and a database file, in a window with a host for
// its plates, sheets and alerts.
class DeveloperToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the widgets are made, so the animations of this test follow `animations` and
        // not real time.
        AnimationClock::set(&animations);
        app.initLocator();
        // The window goes through show() and layout without appearing on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.setLocale(kEnglish);
        window.setTheme(AppThemeBuilder::lightTheme());
        page = new QWidget;
        window.setContent(page);
        window.resize(1280, 800);
        window.show();
        // Comes after initLocator(), which provides the AuthService. The page builder returns
        // null, as no test here opens a route.
        router = std::make_unique<AppRouter>(app.locator.get<AuthService>(),
                                             [](const QString &, const QVariant &) { return nullptr; });
    }
    void TearDown() override {
        // The section goes while its services are still alive. If it is already gone, the guarded
        // pointer is null and delete does nothing.
        delete section;
        // The clock is a member of this fixture, so the global pointer to it must be dropped
        // before the fixture is destroyed.
        AnimationClock::set(nullptr);
    }

    // Refers to services held by the locator and to the fixture's router, so whatever receives
    // this must be gone before they are.
    SettingsDependencies dependencies() {
        return {.settings = app.locator.get<SettingsBloc>(),
                .theme = app.locator.get<ThemeCubit>(),
                .auth = app.locator.get<AuthService>(),
                .router = *router,
                .backup = &app.locator.get<BackupService>(),
                .sync = &app.locator.get<SyncCoordinator>(),
                .notifications = &app.locator.get<NotificationService>(),
                .getActivities = &app.locator.get<GetActivities>()};
    }

    // Developer mode on, then the notification tool of that title tapped.
    void runTool(const QString &title) {
        // Builds the section on first use and keeps it, so a loop over cases taps tools in the
        // same section.
        if (!section) makeSection();
        section->setDeveloperMode(true);
        // Searched after the mode is on, because the tools do not exist while it is off. Returning
        // from the tap also skips the failure below, which is reached when no title matches.
        for (auto *tile : section->content()->findChildren<SettingsTile *>()) {
            if (tile->title() == title) return tap(tile);
        }
        FAIL() << "no tool " << title.toStdString();
    }

    // The texts of the open alert's content, or nothing while none is open.
    std::optional<QStringList> alertLines() {
        // The title is a SettingsText like the lines, so it is left out by its object name.
        auto *alert = entryOf<FadeScaleDialog>();
        if (!alert) return std::nullopt;
        QStringList lines;
        for (auto *text : alert->dialog()->findChildren<SettingsText *>())
            if (text->objectName() != QStringLiteral("alertTitle")) lines << text->text();
        return lines;
    }

    DeveloperSettingsSection *makeSection() {
        // Parented to the page, so that the host found from the page receives its overlays.
        // Calling this again moves `section` to the new one, and the earlier one is left to its
        // parent.
        section = new DeveloperSettingsSection(dependencies(), false, true, page);
        section->resize(800, 600);
        section->show();
        return section;
    }

    BackupDialog::Services backupServices() {
        return {&app.locator.get<BackupService>(), &app.locator.get<SyncCoordinator>(),
                &app.locator.get<AuthService>()};
    }

    // The messages of the open toasts in the host's order. Lines are asked for at a width of 2000
    // and joined with spaces, so comparisons do not depend on where a narrow plate would wrap.
    QStringList plates() {
        QStringList texts;
        for (OverlayEntry *entry : OverlayHost::of(page)->entries())
            if (auto *content = entry->findChild<ToastContent *>())
                texts << content->messageLines(2000).join(u' ');
        return texts;
    }

    // The first entry of that type, or null. An alert left over from an earlier step is found too,
    // so remove it before waiting for the next one.
    template <typename T>
    T *entryOf() {
        for (OverlayEntry *entry : OverlayHost::of(page)->entries())
            if (auto *found = qobject_cast<T *>(entry)) return found;
        return nullptr;
    }

    void tap(QWidget *widget) {
        QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->rect().center());
        // The manual clock stands still by itself, so the tap moves it on by 60 ms after the
        // release.
        animations.advance(60ms);
    }

    void addTag() {
        Tag tag(Tag::Fields{.id = QStringLiteral("t1"),
                            .name = QStringLiteral("Work"),
                            .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0))});
        // A failed ASSERT in a helper returns from the helper alone; the test goes on.
        ASSERT_TRUE(await(app.locator.get<TagsRepository>().addTag(tag)));
    }
    // Dereferences the result at once, so the tags must be readable when this is called.
    int tagCount() { return int(await(app.locator.get<TagsRepository>().getTags())->size()); }

    // Members are destroyed in reverse order: the router and the window with its page go before
    // `app`, whose services they use, and the clock goes last.
    ManualClock animations;
    AppFixture app;
    UiScope window;
    QWidget *page = nullptr;
    std::unique_ptr<AppRouter> router;
    QPointer<DeveloperSettingsSection> section;
};

TEST_F(DeveloperToolsTest, DeveloperModeAddsTheNotificationToolsBetweenTheModeAndTheData) {
    DeveloperSettingsSection *developer = makeSection();
    EXPECT_EQ(developer->findChild<QWidget *>(QStringLiteral("notificationTools")), nullptr);
    ASSERT_NE(developer->findChild<SettingsTile *>(QStringLiteral("backupTile")), nullptr);

    tap(developer->findChild<SettingsTile *>(QStringLiteral("developerModeTile")));
    ASSERT_TRUE(developer->isDeveloperMode());
    QWidget *tools = developer->content()->findChild<QWidget *>(QStringLiteral("notificationTools"));
    ASSERT_NE(tools, nullptr);
    // Blocks in the section's column, top to bottom.
    const auto blockOf = [developer](QWidget *widget) {
        while (widget && widget->parentWidget() != developer->content())
            widget = widget->parentWidget();
        return developer->content()->layout()->indexOf(widget);
    };
    const int toolsAt = blockOf(tools);
    EXPECT_EQ(blockOf(developer->content()->findChild<SettingsTile *>(QStringLiteral("developerModeTile"))),
              toolsAt - 1);
    EXPECT_EQ(blockOf(developer->content()->findChild<SettingsTile *>(QStringLiteral("backupTile"))),
              toolsAt + 1);
    // The five are the permission check, the rescheduling, the immediate and delayed tests and the
    // list of notifications.
    EXPECT_EQ(tools->findChildren<SettingsTile *>().size(), 5);

    // The switch sets the mode to its own new value.
    auto *toggle = developer->content()->findChild<AppSwitch *>(QStringLiteral("developerSwitch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->value());
    // Clicks the switch and not the tile around it. Were the tile to toggle as well, the mode
    // would go off and on again and the check below would fail.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(developer->isDeveloperMode());

    // The desktop tile's switch is drawn smaller than the compact one.
    DeveloperSettingsSection compact(dependencies(), true, false, page);
    auto *compactToggle = compact.content()->findChild<AppSwitch *>(QStringLiteral("developerSwitch"));
    // Looked up again, since the mode has changed since the first lookup and that pointer may
    // belong to a replaced widget.
    toggle = developer->content()->findChild<AppSwitch *>(QStringLiteral("developerSwitch"));
    ASSERT_TRUE(compactToggle && toggle);
    EXPECT_LT(toggle->sizeHint().width(), compactToggle->sizeHint().width());
    EXPECT_LT(toggle->sizeHint().height(), compactToggle->sizeHint().height());
}

TEST_F(DeveloperToolsTest, ChoosingAnotherSectionOfTheDialogTurnsDeveloperModeOff) {
    app.locator.get<SettingsBloc>().add(WatchSettingsStarted{});
    // The settings must be loaded before the shell is built on them, and the bloc loads them
    // asynchronously.
    ASSERT_TRUE(pumpUntil(
        [&] { return std::holds_alternative<SettingsLoaded>(app.locator.get<SettingsBloc>().state()); }));
    DesktopSettingsShell shell(dependencies(), page);
    shell.resize(1000, 700);
    shell.show();
    shell.selectSection(DesktopSettingsShell::Section::developer);
    auto *developer = qobject_cast<DeveloperSettingsSection *>(shell.sectionWidget());
    ASSERT_NE(developer, nullptr);
    developer->setDeveloperMode(true);
    // Leaves the developer section and returns, with nothing else done to the mode in between.
    shell.selectSection(DesktopSettingsShell::Section::display);
    shell.selectSection(DesktopSettingsShell::Section::developer);
    // Asked from the shell again: the pointer from before belongs to the section that was left, so
    // it must not be used after the change.
    developer = qobject_cast<DeveloperSettingsSection *>(shell.sectionWidget());
    ASSERT_NE(developer, nullptr);
    EXPECT_FALSE(developer->isDeveloperMode());
}

TEST_F(DeveloperToolsTest, BackupOutcomesEachSayWhatHappened) {
    QTemporaryDir files;
    const QString saved = files.filePath(QStringLiteral("backup.json"));
    const QString future = files.filePath(QStringLiteral("future.json"));
    {
        // The scope closes the file, which writes out its buffer before the import reads it.
        QFile file(future);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"version": 3, "activities": []})");
    }
    FakeFileDialogs &dialogs = app.platform.fileDialogs;
    struct Case {
        const char *name;
        bool import;
        std::optional<QString> path;
        QString expected;
    };
    // The order matters: "import" restores the file that "export" wrote to the same path. No path
    // stands for a dialog the user cancelled; a cancelled export says nothing, while a cancelled
    // import says so.
    const Case kCases[] = {
        {"export", false, saved, QStringLiteral("Data saved: ") + saved},
        {"cancelled export", false, std::nullopt, QString()},
        {"cancelled import", true, std::nullopt, QStringLiteral("Import cancelled")},
        {"import", true, saved, QStringLiteral("Data successfully restored! Please restart the app.")},
        // A file of a later version is a failure with its reason, not a cancellation.
        {"unsupported version", true, future, QStringLiteral("Error: ")},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // Toasts of the previous case would still be counted by plates(), and the check for
        // exactly one would fail.
        for (OverlayEntry *entry : OverlayHost::of(page)->entries())
            OverlayHost::of(page)->remove(entry);
        dialogs.savePath = c.path;
        dialogs.openPath = c.path;
        if (c.import)
            await(finished(BackupDialog::importData(page, backupServices())));
        else
            await(finished(BackupDialog::exportData(page, backupServices())));
        const QStringList shown = plates();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        } else {
            ASSERT_EQ(shown.size(), 1);
            // Compared by its beginning, as the reason after "Error: " varies. The prefix is
            // enough to tell a failure from "Import cancelled".
            EXPECT_TRUE(shown.first().startsWith(c.expected)) << shown.first().toStdString();
        }
    }
}

TEST_F(DeveloperToolsTest, TheResetConfirmationExportsWithoutClosingAndDeletesAfterClosing) {
    addTag();
    // Puts a session token in the store, so that its absence at the end shows that the reset
    // signed out.
    app.platform.secureStore.entries.insert(QStringLiteral("access_token"), QStringLiteral("t"));
    app.platform.fileDialogs.savePath = QDir::temp().filePath(QStringLiteral("tarnel-reset-export.json"));
    DeveloperSettingsSection *developer = makeSection();
    tap(developer->findChild<SettingsTile *>(QStringLiteral("deleteAllTile")));
    // Moves the dialog's opening animation on before its buttons are used.
    animations.advance(300ms);
    auto *alert = entryOf<FadeScaleDialog>();
    ASSERT_NE(alert, nullptr);
    auto *content = qobject_cast<SettingsAlertDialog *>(alert->dialog());
    ASSERT_NE(content, nullptr);
    // Buttons are picked by position: index 1 exports and index 2 deletes. The count and the label
    // check guard against a changed order.
    ASSERT_EQ(content->buttons().size(), 3);
    EXPECT_EQ(content->buttons()[1]->text(), u"Export data");

    content->buttons()[1]->click();
    // The click merely starts the export, so its toast is waited for; the alert must still be
    // visible once it has come.
    ASSERT_TRUE(pumpUntil([&] { return !plates().isEmpty(); }));
    EXPECT_TRUE(plates().first().startsWith(u"Data saved: "));
    EXPECT_TRUE(alert->isVisible()) << "the confirmation stays open after the export";

    content->buttons()[2]->click();
    // Looks for the message among the open plates, because the export's toast may still be there.
    ASSERT_TRUE(
        pumpUntil([&] { return plates().contains(u"Full reset complete! Please restart the app."); }));
    // The export went to the system's temporary directory, which outlives the test, so the file is
    // removed by hand.
    QFile::remove(*app.platform.fileDialogs.savePath);
    EXPECT_EQ(tagCount(), 0);
    EXPECT_FALSE(app.platform.secureStore.entries.contains(QStringLiteral("access_token")));
    EXPECT_FALSE(app.locator.get<SyncCoordinator>().isSyncEnabled());
}

// The steps run in order: sync off, logout, then the clearing of the data. A keychain failure
// stops at the logout with the token and the data kept; a data failure comes after it, so the
// token is already gone.
TEST_F(DeveloperToolsTest, TheResetStopsAtTheFirstFailedStepAndSaysWhy) {
    struct Case {
        const char *name;
        bool keychainFails;
        bool dataFails;
        const char *expected;
        bool signedOut;
    };
    const Case kCases[] = {
        {"keychain refuses", true, false, "Reset error: store unavailable", false},
        {"data refuses", false, true, "Reset error: ", true},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        for (OverlayEntry *entry : OverlayHost::of(page)->entries())
            OverlayHost::of(page)->remove(entry);
        // The first case leaves its tag in place, so one is added only when there is none. That
        // keeps the expected count at 1 in both cases.
        if (tagCount() == 0) addTag();
        app.platform.secureStore.entries.insert(QStringLiteral("access_token"), QStringLiteral("t"));
        app.platform.secureStore.failing = false;
        if (c.dataFails) {
            // Without this table the clearing fails, while the tags table is still intact. The tag
            // surviving shows that a partly done clear is taken back.
            ASSERT_TRUE(
                await(execute(app.locator.get<AppDatabase>(), "ALTER TABLE knowledge_items RENAME TO gone")));
        }
        // The keychain fails only from the logout on: switching sync off writes to it first.
        await(finished(app.locator.get<SyncCoordinator>().setSyncEnabled(false)));
        app.platform.secureStore.failing = c.keychainFails;

        await(finished(BackupDialog::performReset(page, backupServices())));
        // Restored straight after the reset, so the next case can write to the store while it sets
        // up.
        app.platform.secureStore.failing = false;

        const QStringList shown = plates();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().startsWith(QString::fromUtf8(c.expected))) << shown.first().toStdString();
        EXPECT_EQ(tagCount(), 1) << "nothing is deleted after a failed step, and the clear is all or none";
        EXPECT_EQ(!app.platform.secureStore.entries.contains(QStringLiteral("access_token")), c.signedOut);
        if (c.dataFails) {
            // Gives the table its name back, as later work on the same database needs it.
            ASSERT_TRUE(
                await(execute(app.locator.get<AppDatabase>(), "ALTER TABLE gone RENAME TO knowledge_items")));
        }
    }
}

// Each notification tool runs its service and says what came of it, for every answer the
// service can give.
TEST_F(DeveloperToolsTest, EachNotificationToolSaysWhatCameOfIt) {
    FakeLocalNotifications &scheduler = app.platform.notifications;
    // `permission` without a value means the user has not been asked yet; asking then succeeds.
    // `plates` lists the expected messages in the order they appear.
    struct Case {
        const char *name;
        QString tool;
        std::optional<bool> permission;
        bool activitiesUnreadable;
        QStringList plates;
    };
    const Case kCases[] = {
        {"already allowed",
         QStringLiteral("Check permissions"),
         true,
         false,
         {QStringLiteral("Permissions already granted")}},
        {"allowed when asked",
         QStringLiteral("Check permissions"),
         std::nullopt,
         false,
         {QStringLiteral("Permissions granted")}},
        {"refused",
         QStringLiteral("Check permissions"),
         false,
         false,
         {QStringLiteral("Permissions denied. Enable in system settings.")}},
        {"rescheduled",
         QStringLiteral("Reschedule notifications"),
         true,
         false,
         {QStringLiteral("Rescheduling notifications..."), QStringLiteral("Notifications rescheduled")}},
        {"activities unreadable",
         QStringLiteral("Reschedule notifications"),
         true,
         true,
         {QStringLiteral("Rescheduling notifications..."),
          QStringLiteral("Error: failed to load activities")}},
        {"immediate",
         QStringLiteral("Test: immediate notification"),
         true,
         false,
         {QStringLiteral("Immediate notification sent")}},
        // A refusal is the service's to log; the tool still says it sent.
        {"immediate refused",
         QStringLiteral("Test: immediate notification"),
         false,
         false,
         {QStringLiteral("Immediate notification sent")}},
        {"delayed",
         QStringLiteral("Test: delayed notification"),
         true,
         false,
         {QStringLiteral("Notification scheduled in 10 seconds")}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        for (OverlayEntry *entry : OverlayHost::of(page)->entries())
            OverlayHost::of(page)->remove(entry);
        scheduler.permission = c.permission;
        // Forgets what earlier cases scheduled, so a notification found below comes from this
        // case.
        scheduler.clearLog();
        if (c.activitiesUnreadable) {
            // Makes loading the activities fail, which the rescheduling tool has to report after
            // its first message.
            ASSERT_TRUE(
                await(execute(app.locator.get<AppDatabase>(), "ALTER TABLE activities RENAME TO gone")));
        }
        runTool(c.tool);
        // Waits for both the number of plates and the last text: rescheduling shows its progress
        // first, and stopping there would miss the outcome. The whole list is compared afterwards,
        // which covers the earlier messages.
        ASSERT_TRUE(pumpUntil([&] {
            return plates().size() == c.plates.size() && plates().last() == c.plates.last();
        })) << plates().join(u'|').toStdString();
        EXPECT_EQ(plates(), c.plates);
        if (c.activitiesUnreadable) {
            ASSERT_TRUE(
                await(execute(app.locator.get<AppDatabase>(), "ALTER TABLE gone RENAME TO activities")));
        }
        if (c.tool.startsWith(u"Test: immediate")) {
            // An immediate notification is recognised by its id and by having no time to fire at.
            const bool shown = std::ranges::any_of(scheduler.scheduled, [](const NotificationRequest &r) {
                return r.id == 888888 && !r.fireAt && r.title == u"Immediate notification";
            });
            // The toast reads the same with and without permission, so the scheduler's record is
            // what tells whether a notification was really shown.
            EXPECT_EQ(shown, c.permission.value_or(false));
        }
        if (c.tool.startsWith(u"Test: delayed")) {
            // A delayed one waits among the pending notifications under its own id.
            EXPECT_TRUE(scheduler.pendingById.contains(999999));
        }
    }
}

TEST_F(DeveloperToolsTest, ThePendingListSaysWhenItIsEmptyAndShowsEachLineOtherwise) {
    FakeLocalNotifications &scheduler = app.platform.notifications;
    scheduler.pendingById.clear();
    runTool(QStringLiteral("All notifications list"));
    ASSERT_TRUE(pumpUntil([&] { return alertLines().has_value(); }));
    EXPECT_EQ(*alertLines(), QStringList{QStringLiteral("No scheduled notifications")});

    // Without this, alertLines() would find the old alert at once, and the wait below would end
    // with its "No scheduled notifications".
    OverlayHost::of(page)->remove(entryOf<FadeScaleDialog>());
    // The line shows id, title and body; the time given here does not appear in it.
    scheduler.pendingById.insert(7, {.id = 7,
                                     .title = QStringLiteral("Run"),
                                     .body = QStringLiteral("At 7"),
                                     .fireAt = QDateTime(QDate(2030, 1, 1), QTime(7, 0))});
    runTool(QStringLiteral("All notifications list"));
    ASSERT_TRUE(pumpUntil([&] { return alertLines().has_value(); }));
    EXPECT_EQ(*alertLines(), QStringList{QStringLiteral("ID: 7, Title: Run, Body: At 7")});
}

// Up to 64 lines in a short window: the list scrolls, its last line can be reached and "Close"
// stays in the window.
TEST_F(DeveloperToolsTest, ALongPendingListScrollsAndKeepsCloseInAShortWindow) {
    // Small enough that 64 lines cannot fit, so the dialog has to choose between scrolling and
    // pushing its button out.
    window.resize(720, 600);
    FakeLocalNotifications &scheduler = app.platform.notifications;
    for (int id = 1; id <= 64; ++id)
        scheduler.pendingById.insert(id, {.id = id,
                                          .title = QStringLiteral("Reminder %1").arg(id),
                                          .body = QStringLiteral("Stretch and drink some water"),
                                          .fireAt = QDateTime(QDate(2030, 1, 1), QTime(7, 0))});
    runTool(QStringLiteral("All notifications list"));
    ASSERT_TRUE(pumpUntil([&] { return alertLines().has_value(); }));
    // Lets the opening animation end and the pending layout events run, since the checks below
    // measure positions.
    animations.advance(400ms);
    QCoreApplication::processEvents();
    ASSERT_EQ(alertLines()->size(), 64);
    auto *alert = qobject_cast<SettingsAlertDialog *>(entryOf<FadeScaleDialog>()->dialog());
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->buttons().size(), 1);
    QPushButton *close = alert->buttons().first();
    // The button's rectangle in window coordinates; `contains` demands that all of it is inside,
    // not just a part.
    const QRect shown(close->mapTo(&window, QPoint(0, 0)), close->size());
    EXPECT_TRUE(window.rect().contains(shown)) << "Close is in the window";

    auto *area = alert->findChild<FittedScrollArea *>();
    ASSERT_NE(area, nullptr) << "the lines scroll";
    const QList<SettingsText *> lines = area->widget()->findChildren<SettingsText *>();
    // Maps the line into the viewport, so the answer changes with the scroll position. A line cut
    // off at the edge counts as out of view.
    const auto inView = [&](const QWidget *line) {
        return area->viewport()->rect().contains(
            QRect(line->mapTo(area->viewport(), QPoint(0, 0)), line->size()));
    };
    // Checked before scrolling too, or the later check could pass on a list that never needed to
    // scroll.
    EXPECT_FALSE(inView(lines.last()));
    // Stops at the end of the range, or after 200 steps so that a list that ignores the wheel
    // fails the test instead of hanging it.
    for (int step = 0;
         step < 200 && area->verticalScrollBar()->value() < area->verticalScrollBar()->maximum(); ++step) {
        const QPointF at = QRectF(area->viewport()->rect()).center();
        // An angle delta of -120 is one notch of a usual mouse wheel, towards the end of the list.
        QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
    }
    EXPECT_TRUE(inView(lines.last()));
    close->click();
    // The alert leaves the host after its closing animation, which needs the clock moved on.
    animations.advance(400ms);
    EXPECT_EQ(entryOf<FadeScaleDialog>(), nullptr);
}

} // namespace
