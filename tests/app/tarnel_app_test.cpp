/*
 * Runs the whole application root off screen on the services of AppFixture and drives it as a user
 * would, through clicks, routes, settings and a window close. A test first puts its data into the
 * stores and repositories, then builds the root, and then pumps events until the wanted screen or
 * state appears, since loading and routing finish on later turns of the event loop. Transitions
 * run on a manual clock where a test installs one, and pumpOnClock moves that clock between looks.
 * The default locale and the animation clock are process-wide, so the tests put them back after
 * use.
 */
#include "app/tarnel_app.h"

#include "app/app_test_support.h"
#include "app/bloc_providers.h"
#include "app/shell/main_page.h"
#include "app/theme/theme_cross_fade.h"
#include "app/theme/theme_cubit.h"
#include "core/database/disk_full.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/repositories/settings_repository.h"
#include "features/activities/domain/repositories/activities_repository.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/register_page.h"
#include "features/knowledge_base/domain/repositories/knowledge_repository.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "platform/quit_on_signals.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/reorderable_grid_card.h"
#include "shared/widgets/save_failure_plate.h"
#include "shared/widgets/snackbar_utils.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/painted_in_window.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

// The cubit is held by reference while the coroutine is suspended, so it must outlive the task;
// the caller runs the task to its end while the locator still holds the cubit.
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
        // The inner block destroys the root first, then the fixture whose services it uses, and
        // both before the clock is unset and the locale put back below.
        AppFixture app;
        app.initLocator();
        ThemeCubit &theme = app.locator.get<ThemeCubit>();
        AppFixture::run(setTheme(theme, AppThemeMode::light));
        TarnelApp root(app.locator, *app.platform.services());
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(800, 600);
        root.show();
        // Lets the first show and its layout finish, so that a blend started by them would be seen
        // by the next check.
        test_support::processPendingEvents();
        ThemeCrossFade &fade = *root.themeCrossFade();
        EXPECT_FALSE(fade.isRunning()) << "the first look is not blended in";

        // The call returns once the cubit has changed its state, and the manual clock has not
        // moved yet, so the fade is caught at its very start with the old look fully opaque.
        AppFixture::run(setTheme(theme, AppThemeMode::dark));
        // The new look is in place at once, under the fading old one.
        EXPECT_EQ(UiScope::themeFor(root.scope()), theme.state().resolve(false));
        ASSERT_TRUE(fade.isRunning());
        EXPECT_TRUE(fade.isVisible());
        EXPECT_DOUBLE_EQ(fade.oldLookOpacity(), 1.0);
        clock.advance(100ms);
        // 100 of the 200 ms have passed, so half of the old look is left; the next 100 ms end the
        // fade and hide its widget.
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

TEST(TarnelAppTest, PlatesAndDialogsOverTheScreensTakeTheInterfaceScale) {
    const QLocale defaultLocale;
    {
        AppFixture app;
        app.initLocator();
        auto &repository = app.locator.get<SettingsRepository>();
        Settings::Changes changes;
        changes.uiScale = 1.25;
        // Stored before the root exists, so the scale reaches the window by the way a saved
        // setting does at start: the settings bloc loads it.
        ASSERT_TRUE(AppFixture::run(repository.updateSettings(changes)));

        TarnelApp root(app.locator, *app.platform.services());
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(1200, 800);
        root.show();
        SettingsBloc &settings = root.providers().settings();
        // Loading is asynchronous; a plate shown before the settings are loaded could not be
        // expected to have the saved scale.
        ASSERT_TRUE(database_test::pumpUntil(
            [&] { return std::holds_alternative<SettingsLoaded>(settings.state()); }));
        EXPECT_DOUBLE_EQ(UiScope::scaleFor(root.scope()), 1.0) << "the window itself is not scaled";
        // The root's own scope stays at 1, so the plate cannot get its 1.25 by inheriting the
        // window's scale.
        NotificationPlate *plate = SnackbarUtils::showInfo(root.view(), QStringLiteral("Saved"));
        EXPECT_DOUBLE_EQ(plate->scale(), 1.25);
        EXPECT_EQ(plate->boxRect().width(), 525) << "420 wide, a quarter larger";
    }
    QLocale::setDefault(defaultLocale);
}

// Pumps until `done` holds, moving the app's clock on between looks: transitions and taps run on
// it, and it moves only when told.
bool pumpOnClock(AppFixture &app, const std::function<bool()> &done) {
    return database_test::pumpUntil([&] {
        // The condition is looked at before the clock moves, so one that already holds costs no
        // time. Otherwise 100 ms pass per look: a 200 ms transition is over after two failed
        // looks.
        if (done()) return true;
        app.clock.advance(std::chrono::milliseconds(100));
        return false;
    });
}

// The window's first page of a kind, once the screens have built it.
template <typename Widget>
Widget *shown(QWidget &root, const std::function<bool(Widget *)> &ready = {}) {
    // The search goes through all descendants, and isVisible is false for a widget under a hidden
    // parent, so a page kept hidden behind another is passed over. An empty `ready` accepts the
    // first visible match; the result stays owned by its parent.
    for (Widget *widget : root.findChildren<Widget *>())
        if (widget->isVisible() && (!ready || ready(widget))) return widget;
    return nullptr;
}

TEST(TarnelAppTest, AnImageBlockOfAPageOpenedFromTheGridPicksItsPictureInThePlatformsDialog) {
    const QLocale defaultLocale;
    {
        AppFixture app;
        AnimationClock::set(&app.clock);
        // Must be in the store before the app starts: with this entry the window comes to the main
        // page, without it to the login screen.
        app.platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
        QTemporaryDir files;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The encoded bytes are kept in memory as well as written to the file, because the end of
        // the test looks for exactly these bytes, in base64, in the saved page.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        QFile file(files.filePath(QStringLiteral("picked.png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
        // Closing flushes the bytes to disk before the app opens the file by its path.
        file.close();
        app.platform.fileDialogs.imagePath = file.fileName();
        app.initLocator();
        auto &pages = app.locator.get<KnowledgeRepository>();
        ASSERT_TRUE(AppFixture::run(pages.addItem(KnowledgeItem(
            {.id = QStringLiteral("p1"),
             .title = QStringLiteral("Pictures"),
             .content = QStringLiteral(R"({"version":1,"blocks":[{"type":"image","id":"img","data":""}]})"),
             .createdAt = app.clock.now()}))));

        TarnelApp root(app.locator, *app.platform.services());
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(1200, 800);
        root.show();
        auto pumpUntil = [&](const std::function<bool()> &done) { return pumpOnClock(app, done); };
        MainPage *main = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (main = shown<MainPage>(root)) != nullptr; }));
        // Switches to the section that holds the knowledge grid, which is waited for next.
        main->navigateToDesktop(1);
        ReorderableGridCard *cell = nullptr;
        // Grid and card are looked up afresh on each pass: the grid may not be built yet, or may
        // not have loaded p1, and then the cell stays null and the wait goes on.
        ASSERT_TRUE(pumpUntil([&] {
            auto *grid = shown<KnowledgeCardGrid>(root);
            cell = grid ? grid->cardFor(QStringLiteral("p1")) : nullptr;
            return cell && cell->isVisible();
        }));
        // Opened the way a user opens it: a click on its card in the grid.
        ContentPreviewCard *card = static_cast<KnowledgeCard *>(cell->child())->card();
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        ImageBlockView *image = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (image = shown<ImageBlockView>(root)) != nullptr; }));
        // The view exists before it is laid out. The click below aims at the centre of
        // pictureRect, so the view needs a width and its placeholder first.
        ASSERT_TRUE(pumpUntil(
            [&] { return image->width() > 0 && image->look() == ImageBlockView::Look::placeholder; }));

        QTest::mouseClick(image, Qt::LeftButton, {}, image->pictureRect().center().toPoint());
        EXPECT_EQ(app.platform.fileDialogs.asked, QStringList{QStringLiteral("image")})
            << "the placeholder asks the platform's dialog";
        const QString stored = QString::fromLatin1(png.toBase64());
        // The page is read from the repository again on each look, so the check passes on what was
        // stored, not on what the editor shows. The clock moves on meanwhile, which lets work that
        // waits on it run.
        EXPECT_TRUE(pumpUntil([&] {
            auto page = AppFixture::run(pages.getItemById(QStringLiteral("p1")));
            return page && page->content() && page->content()->contains(stored);
        })) << "the picked picture is saved in the page";
    }
    AnimationClock::set(nullptr);
    QLocale::setDefault(defaultLocale);
}

// Without an account the window opens on the login screen, routed beside the main page: it and
// the registration screen are drawn at the interface scale like the rest.
TEST(TarnelAppTest, TheLoginAndRegistrationScreensTakeTheInterfaceScale) {
    const QLocale defaultLocale;
    {
        AppFixture app;
        app.initLocator();
        auto &repository = app.locator.get<SettingsRepository>();
        Settings::Changes changes;
        changes.uiScale = 1.25;
        ASSERT_TRUE(AppFixture::run(repository.updateSettings(changes)));

        TarnelApp root(app.locator, *app.platform.services());
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(1200, 800);
        root.show();
        LoginPage *login = nullptr;
        // Two things finish in no fixed order here, the route to the login screen and the loading
        // of the settings, so the wait asks for both.
        ASSERT_TRUE(database_test::pumpUntil([&] {
            login = root.findChild<LoginPage *>();
            return login && login->isVisible() &&
                   std::holds_alternative<SettingsLoaded>(root.providers().settings().state());
        }));
        // The settings may arrive after the screen shows (the splash covers it in the program);
        // the layout at their scale runs on the next turn, before anything paints.
        test_support::processPendingEvents();
        EXPECT_DOUBLE_EQ(login->scale(), 1.25);
        EXPECT_EQ(login->mainButton()->minimumHeight(), 60) << "48 high, a quarter larger";
        EXPECT_EQ(login->mainButton()->width(), 500) << "the column is 400 wide, a quarter larger";

        // The settings are loaded by now, so the registration screen is expected at the full scale
        // as soon as it is visible.
        root.router().go(QStringLiteral("/register"));
        RegisterPage *registration = nullptr;
        ASSERT_TRUE(database_test::pumpUntil([&] {
            registration = root.findChild<RegisterPage *>();
            return registration && registration->isVisible();
        }));
        EXPECT_DOUBLE_EQ(registration->scale(), 1.25);
        EXPECT_EQ(registration->mainButton()->minimumHeight(), 60);
        auto *back = registration->findChild<QToolButton *>(QStringLiteral("backButton"));
        ASSERT_NE(back, nullptr);
        // 40 a side at scale 1, so 40 * 1.25 = 50.
        EXPECT_EQ(back->size(), QSize(50, 50));
    }
    QLocale::setDefault(defaultLocale);
}

// The activity form whose save the store refused, hidden under a page opened from its links, holds
// the window: a close brings it back with its plate, the page over it left, as a dialog over the
// wide window and as a page of its own in the narrow one. A signal still ends the program.
TEST(TarnelAppTest, AWindowHeldByTheActivityFormUnderAPageOpenedFromItShowsTheForm) {
    const QLocale defaultLocale;
    // Each width gets a fixture and a root of its own: at 1200 the form is a dialog over the main
    // page, at 500 a page.
    for (const int width : {1200, 500}) {
        SCOPED_TRACE(width);
        AppFixture app;
        AnimationClock::set(&app.clock);
        app.platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
        app.initLocator();
        const KnowledgeItem linked(
            {.id = QStringLiteral("p1"), .title = QStringLiteral("Linked"), .createdAt = app.clock.now()});
        // The page is stored before the activity that refers to it by id, so the form can show a
        // row for the link.
        ASSERT_TRUE(AppFixture::run(app.locator.get<KnowledgeRepository>().addItem(linked)));
        const Activity walk = ActivityBuilder().title(QStringLiteral("Walk")).with([](Activity::Fields &f) {
            f.knowledgeItemIds = {QStringLiteral("p1")};
        });
        ASSERT_TRUE(AppFixture::run(app.locator.get<ActivitiesRepository>().addActivity(walk)));

        TarnelApp root(app.locator, *app.platform.services());
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(width, 800);
        root.show();
        auto pumpUntil = [&](const std::function<bool()> &done) { return pumpOnClock(app, done); };
        MainPage *main = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (main = shown<MainPage>(root)) != nullptr; }));
        showActivityDetailOverlay(main, walk);
        ActivityDetailFormHost *form = nullptr;
        // Waits for the opening transition to end as well, so the form is at rest before it is
        // filled in and clicked.
        ASSERT_TRUE(pumpUntil([&] {
            form = shown<ActivityDetailFormHost>(root);
            return form && !root.view()->isTransitioning();
        }));

        // The file may not grow, and a description of 5,000 characters needs room.
        database_test::setDiskFull(app.locator.get<AppDatabase>(), true);
        // U+0436 takes two bytes in UTF-8 and in UTF-16 alike, so the text needs 10,000 bytes.
        const QString description(5000, QChar(0x0436));
        form->descriptionField()->setText(description);
        form->doneButton()->click();
        ASSERT_TRUE(
            pumpUntil([&] { return form->saveFailurePlate() && form->saveFailurePlate()->isVisible(); }));
        // Found only now: the form builds its rows again as its state changes.
        auto *pageRow = form->findChild<QWidget *>(QStringLiteral("page:p1"));
        ASSERT_NE(pageRow, nullptr);
        QTest::mouseClick(pageRow, Qt::LeftButton, {}, pageRow->rect().center());
        ASSERT_TRUE(pumpUntil([&] {
            return shown<KnowledgeEditorPage>(root) && !root.view()->isTransitioning();
        })) << "the linked page opens over the form";
        ASSERT_FALSE(form->isVisible());

        // close() returns false when the window refuses the close event. The refusal also starts
        // the way back to the form, which is awaited next.
        EXPECT_FALSE(root.close());
        // Visibility alone would not do: the editor must be gone, the transition over, and the
        // plate really painted in the window rather than covered.
        EXPECT_TRUE(pumpUntil([&] {
            return !shown<KnowledgeEditorPage>(root) && !root.view()->isTransitioning() &&
                   paintedInWindow(form->saveFailurePlate(), 16);
        })) << "the form comes back with its plate";
        EXPECT_TRUE(root.isVisible());
        // The refused text is still in the field, so nothing typed is lost on the way to the
        // linked page and back.
        EXPECT_EQ(form->descriptionField()->text(), description);

        QuitOnSignals quitSignals;
        // Checked before the signal is raised, because without a handler SIGTERM would end the
        // whole test process.
        ASSERT_TRUE(quitSignals.isInstalled());
        // A hang guard: a quit that waited for the window would never come back.
        QTimer guard;
        // The timer runs on real time, not on the app's clock, and gives exit code 2, so a hang
        // fails the check for 0 below. It is local to the pass and cannot fire into the next one.
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
        guard.start(30'000);
        // Raised from inside the event loop: a quit asked for before exec() has started would have
        // no effect.
        QTimer::singleShot(0, qApp, [] { std::raise(SIGTERM); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        // app.clock ends with this pass, so the animations release it before the next pass
        // installs another.
        AnimationClock::set(nullptr);
    }
    QLocale::setDefault(defaultLocale);
}

} // namespace
