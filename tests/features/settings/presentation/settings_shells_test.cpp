/*
 * Drives the settings page and dialog in a window kept off the screen and checks what a user would
 * meet: which form opens at which width, the rail, menus, focus, scaling, looks and account rows.
 * The fixture joins the services, a router, a page navigator and its overlay host, and most tests
 * load the settings, show the window, open a shell and then send mouse and key events. Animations
 * run on a clock the tests advance by hand, while results from the bloc, the router and the
 * account need events to be pumped, so both must happen before a check. The last test builds the
 * account section alone, without a window.
 */
#include "features/settings/presentation/controllers/settings_navigation.h"

#include "app/app_test_support.h"
#include "app/router/app_router.h"
#include "app/theme/theme_cubit.h"
#include "core/api/auth_service.h"
#include "core/settings/bloc/settings_bloc.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/utils/auth_state_mixin.h"
#include "features/settings/presentation/utils/settings_helper.h"
#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/widgets/settings_page/components/segmented_tile.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_tile.h"
#include "features/settings/presentation/widgets/settings_page/components/slider_tile.h"
#include "features/settings/presentation/widgets/settings_page/overlay/settings_desktop_dialog.h"
#include "features/settings/presentation/widgets/settings_page/sections/account_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/developer_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/sections/general_settings_section.h"
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "features/settings/presentation/widgets/settings_page/shell/mobile_settings_shell.h"
#include "features/settings/presentation/widgets/settings_page/shell/settings_nav_item.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/busy_ring.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/scope_bindings.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_secure_store.h"
#include "support/hang_guard.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using database_test::pumpUntil;
using Section = DesktopSettingsShell::Section;

// A fixed locale keeps expected texts such as "Display" independent of the machine's language.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// The result of setTheme stays in a local so that it lives across the co_await, and the true gives
// the runner a value. The cubit is taken by reference and must outlive the task.
QCoro::Task<bool> chooseLook(ThemeCubit &theme, AppThemeMode mode) {
    auto chosen = theme.setTheme(mode);
    co_await chosen;
    co_return true;
}

// Settings over the real locator in a window built like the application's: routed screens in a
// navigator, floating entries above them.
class SettingsShellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual clock goes in before the navigator and the screens are created, so their
        // animations move only when a test advances it.
        AnimationClock::set(&animations);
        app.initLocator();
        // Tests start as a guest; the login test relies on that and swaps the entries later.
        accountStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
        bloc = &app.locator.get<SettingsBloc>();
        // Named routes get a plain label carrying the route's name, enough to tell which screen is
        // on top.
        router = std::make_unique<AppRouter>(account, [](const QString &name, const QVariant &) -> QWidget * {
            auto *screen = new QLabel(name);
            screen->setObjectName(name);
            return screen;
        });
        // With this attribute Qt lays the window out and treats it as visible without putting it
        // on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.setLocale(kEnglish);
        window.setTheme(AppThemeBuilder::lightTheme());
        view = new PageNavigator;
        window.setContent(view);
        router->setView(view);
    }
    // The clock is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { AnimationClock::set(nullptr); }

    // Kept out of SetUp because one test opens the shells before the settings are loaded.
    void loadSettings() {
        bloc->add(WatchSettingsStarted{});
        ASSERT_TRUE(pumpUntil([&] { return std::holds_alternative<SettingsLoaded>(bloc->state()); }));
    }

    // Going to "/" gives the navigator the start page that settings are opened from. The router
    // gets there later, hence the wait.
    void showWindow(int width, int height = 800) {
        window.resize(width, height);
        window.show();
        router->go(QStringLiteral("/"));
        ASSERT_TRUE(pumpUntil([&] { return router->location() == u"/"; }));
    }

    SettingsDependencies dependencies() {
        return {
            .settings = *bloc, .theme = app.locator.get<ThemeCubit>(), .auth = account, .router = *router};
    }

    // Gives null when the first overlay entry is missing or is not the settings dialog. It looks
    // at entry 0 only, so an earlier dialog must be gone before the next one is opened. The 300 ms
    // run the opening animation.
    SettingsDesktopDialog *openDialog() {
        SettingsNavigation::openSettings(view->currentPage(), dependencies(), [this] { ++closings; });
        animations.advance(300ms);
        auto *dialog = qobject_cast<FadeScaleDialog *>(OverlayHost::of(view)->entries().value(0));
        return dialog ? qobject_cast<SettingsDesktopDialog *>(dialog->dialog()) : nullptr;
    }

    // A mouse tap as the press feedback sees it, with its short delay.
    void tap(QWidget *widget) {
        QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->rect().center());
        animations.advance(60ms);
    }

    // Members are destroyed in reverse order, so this order matters: the window goes with its
    // widgets before the router, the account and the store they use, and the clock goes last.
    ManualClock animations;
    AppFixture app;
    // An account of its own without a server: no test here may reach a server on this machine.
    FakeSecureStore accountStore;
    AuthService account{accountStore};
    SettingsBloc *bloc = nullptr;
    std::unique_ptr<AppRouter> router;
    UiScope window;
    PageNavigator *view = nullptr;
    // Counts the calls of the closing callback handed to openSettings.
    int closings = 0;
};

TEST_F(SettingsShellsTest, NarrowWindowsPushThePageAndWiderOnesOpenTheDialog) {
    loadSettings();
    // 599 and 600 are the two sides of the limit: at 599 the settings become a page in the
    // navigator, at 600 a dialog on the overlay.
    showWindow(599);
    SettingsNavigation::openSettings(view->currentPage(), dependencies(), [this] { ++closings; });
    animations.advance(500ms);
    ASSERT_NE(qobject_cast<SettingsPage *>(view->currentPage()), nullptr);
    EXPECT_TRUE(OverlayHost::of(view)->entries().isEmpty());
    // Escape pops the page, and its closing is reported.
    QTest::keyClick(view->currentPage(), Qt::Key_Escape);
    animations.advance(500ms);
    // Depth 1 is the start page alone.
    EXPECT_EQ(view->depth(), 1);
    EXPECT_EQ(closings, 1);

    window.resize(600, 800);
    ASSERT_NE(openDialog(), nullptr);
    // The dialog lives on the overlay host, so the navigator has gained no page.
    EXPECT_EQ(view->depth(), 1);
}

TEST_F(SettingsShellsTest, EveryOpeningOfTheDialogStartsAtAccountAndTheRailWalksWithTheKeys) {
    loadSettings();
    showWindow(1280);
    SettingsDesktopDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    DesktopSettingsShell *shell = dialog->shell();
    EXPECT_EQ(shell->selectedSection(), Section::account);
    // The indices used below depend on this count: 3 is Display and 4, the last, is Developer.
    ASSERT_EQ(shell->navItems().size(), 5);

    tap(shell->navItems()[3]);
    EXPECT_EQ(shell->selectedSection(), Section::display);
    EXPECT_EQ(shell->findChild<SettingsText *>(QStringLiteral("sectionTitle"))->text(), u"Display");

    shell->navItems()[3]->setFocus();
    QTest::keyClick(shell->navItems()[3], Qt::Key_Down);
    EXPECT_EQ(shell->selectedSection(), Section::developer);
    // Walking does not wrap round: Down on the last entry leaves it chosen.
    QTest::keyClick(shell->navItems()[4], Qt::Key_Down);
    EXPECT_EQ(shell->selectedSection(), Section::developer) << "the last section stays chosen";
    QTest::keyClick(shell->navItems()[4], Qt::Key_Up);
    EXPECT_EQ(shell->selectedSection(), Section::display);
    // Keys nobody took reach the window, which the shell watches as well: they move nothing.
    QTest::keyClick(&window, Qt::Key_Down);
    EXPECT_EQ(shell->selectedSection(), Section::display);

    tap(shell->closeButton());
    // The closing animation has to run out before the entry leaves the overlay, and its removal
    // may still need the event loop.
    animations.advance(400ms);
    ASSERT_TRUE(pumpUntil([&] { return OverlayHost::of(view)->entries().isEmpty(); }));
    EXPECT_EQ(closings, 1);

    // Display was chosen when the first dialog closed, so starting at Account shows that the
    // choice is not carried over.
    SettingsDesktopDialog *again = openDialog();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->shell()->selectedSection(), Section::account);
}

// The rail's ring marks where the keyboard is: a click chooses a section without it, a key that
// walks the rail shows it on the entry it lands on.
TEST_F(SettingsShellsTest, TheRailShowsItsFocusRingOnlyForTheKeyboard) {
    loadSettings();
    showWindow(1280);
    // Qt gives the keyboard focus to widgets of the active window, and a window kept off the
    // screen may never be activated by the platform.
    QApplication::setActiveWindow(&window);
    SettingsDesktopDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const QList<SettingsNavItem *> items = dialog->shell()->navItems();
    ASSERT_EQ(items.size(), 5);
    // The ring is the accent outline along the entry's top edge, where nothing else is drawn.
    const auto ringShown = [](SettingsNavItem *item) {
        const QImage image = item->grab().toImage();
        const QColor edge = image.pixelColor(image.width() / 2, qRound(2 * UiScope::scaleFor(item)));
        const QColor accent = SettingsStyle::accent();
        return qAbs(edge.red() - accent.red()) + qAbs(edge.green() - accent.green()) +
                   qAbs(edge.blue() - accent.blue()) <
               60;
    };

    tap(items[2]);
    ASSERT_TRUE(items[2]->hasFocus()) << "a click leaves the keyboard elsewhere";
    EXPECT_FALSE(ringShown(items[2])) << "a click drew the focus ring";

    QTest::keyClick(items[2], Qt::Key_Down);
    ASSERT_TRUE(items[3]->hasFocus());
    EXPECT_TRUE(ringShown(items[3])) << "the keyboard's entry has no ring";

    // A click after a walk with the keys shows no ring either, so the rail does not stay in its
    // keyboard look.
    tap(items[1]);
    EXPECT_FALSE(ringShown(items[1]));
}

// A choice made in one of the dialog's menus rebuilds the section's rows; the keyboard goes back to
// the row it came from, so Escape then closes the dialog without a click inside it first.
TEST_F(SettingsShellsTest, AfterAChoiceInAMenuTheKeyboardStaysOnItsRowAndEscapeCloses) {
    struct Case {
        const char *name;
        const char *tile;
        QList<Qt::Key> keys;
    };
    // The third case leaves the menu without a choice, so the way back to the row is checked with
    // and without a change of the setting.
    const Case cases[] = {
        {"theme chosen", "themeTile", {Qt::Key_Down, Qt::Key_Return}},
        {"placement chosen", "placementTile", {Qt::Key_Down, Qt::Key_Return}},
        {"language menu dismissed", "languageTile", {Qt::Key_Escape}},
    };
    loadSettings();
    showWindow(1280);
    QApplication::setActiveWindow(&window);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on through all the rounds, so each round compares with its own start.
        const int closedBefore = closings;
        SettingsDesktopDialog *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->shell()->selectSection(Section::general);
        auto *tile = dialog->shell()->sectionWidget()->findChild<SettingsTile *>(QString::fromLatin1(c.tile));
        ASSERT_NE(tile, nullptr);
        tile->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tile, Qt::Key_Space);
        animations.advance(300ms);
        // The open menu holds the focus. Checking its class makes sure the keys below reach the
        // menu and not the tile behind it.
        QWidget *menu = QApplication::focusWidget();
        ASSERT_NE(menu, nullptr);
        ASSERT_STREQ(menu->metaObject()->className(), "AnchoredMenu");
        // The focus is looked up anew for each key, since the key before may have moved it.
        for (Qt::Key key : c.keys)
            QTest::keyClick(QApplication::focusWidget(), key);
        // The first step runs the menu's closing, the event loop then delivers what was posted,
        // such as the rebuilding of the rows, and the second step finishes animations begun by
        // that.
        animations.advance(300ms);
        test_support::processPendingEvents();
        animations.advance(300ms);

        // The row is compared by its object name because rebuilding may have replaced the widget;
        // the tile pointer must not be used any more.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "the keyboard went nowhere";
        EXPECT_EQ(focused->objectName(), QString::fromLatin1(c.tile));
        QTest::keyClick(focused, Qt::Key_Escape);
        animations.advance(400ms);
        ASSERT_TRUE(pumpUntil([&] { return OverlayHost::of(view)->entries().isEmpty(); }))
            << "Escape closes the dialog";
        EXPECT_EQ(closings, closedBefore + 1);
    }
}

// A section is built apart and then put into the dialog: it must still take the look and the
// scale of the window, and a scale step must leave the value label room for its widest text.
TEST_F(SettingsShellsTest, SectionsChosenLaterTakeTheWindowsLookAndScale) {
    loadSettings();
    showWindow(1280);
    // Look and scale are set before the dialog exists, and the sections checked below are built
    // later still, so they can only have them from their surroundings.
    window.setTheme(AppThemeBuilder::darkTheme());
    OverlayHost::of(view)->setScale(1.2);
    SettingsDesktopDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    DesktopSettingsShell *shell = dialog->shell();

    shell->selectSection(Section::display);
    const auto segmentedTiles = shell->findChildren<SegmentedTile *>();
    ASSERT_FALSE(segmentedTiles.isEmpty());
    // The colour is searched for in the #AARRGGBB form, the way it stands in the segments' style
    // sheets.
    const QString darkText = AppThemeBuilder::darkTheme().colors.textPrimary.name(QColor::HexArgb);
    for (SegmentedTile *tile : segmentedTiles)
        for (int i = 0; i < tile->segmentCount(); ++i)
            EXPECT_TRUE(tile->segment(i)->styleSheet().contains(darkText))
                << tile->segment(i)->text().toStdString();

    shell->selectSection(Section::interface);
    auto *slider = shell->findChild<SliderTile *>();
    ASSERT_NE(slider, nullptr);
    // The scale goes down and then up again, so a width kept from an earlier scale would show at
    // 1.2.
    for (double scale : {1.0, 0.7, 1.2}) {
        OverlayHost::of(view)->setScale(scale);
        // Delivers the pending layouts at once; otherwise the label would be measured at its old
        // width.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (SettingsText *text : slider->findChildren<SettingsText *>()) {
            // The percent sign picks out the value label; the other texts of the tile are not
            // bound to this width.
            if (!text->text().endsWith(u'%')) continue;
            const QFontMetricsF metrics(text->font());
            EXPECT_GE(text->width(), metrics.horizontalAdvance(QStringLiteral("120%")))
                << "at scale " << scale;
        }
    }
}

// Each step of the interface scale's slider rescales the dialog around it while the user drags.
// The slider stays where the press found it until release: the thumb keeps under the pointer,
// and letting go where 100 % was lands on 100 %.
TEST_F(SettingsShellsTest, TheScaleSliderStaysUnderThePointerWhileTheDialogRescalesAroundIt) {
    loadSettings();
    const auto storedScale = [&] { return std::get<SettingsLoaded>(bloc->state()).settings.uiScale(); };
    // Starts away from 100 % so that the drag below has a way to go, and waits until the bloc
    // holds the value.
    SettingsHelper(*bloc).setUiScale(0.8);
    ASSERT_TRUE(pumpUntil([&] { return storedScale() == 0.8; }));
    // As the application does: the dialog floats on the overlay host, which takes the stored scale.
    ScopeBindings::bindUiScale(*OverlayHost::of(view), *bloc);
    showWindow(1280);
    SettingsDesktopDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->shell()->selectSection(Section::interface);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    AppSlider *slider = dialog->shell()->findChild<SliderTile *>()->slider();

    // Where each value lies on the screen when the press is made.
    const double s = slider->scale();
    // The track begins and ends one halo radius inside the widget, as large as the scale makes it.
    const double inset = AppSlider::geometryFor(false).haloRadius * s;
    const QRectF area(slider->mapToGlobal(QPoint(0, 0)), slider->size());
    // Values run from 0.7 to 1.2, a span of 0.5: 0.8 lies one fifth along the track and 1.0 three
    // fifths. The area is the one taken before the press and is not measured again, so these stay
    // fixed points on the screen.
    const auto xOf = [&](double value) {
        return area.left() + inset + (value - 0.7) / 0.5 * (area.width() - 2 * inset);
    };
    const QPoint start(qRound(xOf(0.8)), qRound(area.center().y()));
    // The thumb is wider than a step: wherever the pointer is on the track, the thumb covers it.
    // Above and below the track it is the thumb, not the filled track, that is seen.
    const int offTrack = qRound(5 * s);
    // A twentieth of the track is 0.025 in scale, also the distance between two pointer positions
    // below. Adding the sideways and the vertical offset overstates the straight distance to the
    // thumb's centre, so a point within this sum lies inside the circle.
    ASSERT_GT(AppSlider::geometryFor(false).thumbRadius * s, (area.width() - 2 * inset) / 20 + offTrack);

    QTest::mousePress(slider, Qt::LeftButton, {}, slider->mapFromGlobal(start));
    const int steps = 8;
    // Eight even moves lead from 0.8 to 1.0. Each position is worked out on the screen and mapped
    // into the slider only then, as a real pointer would arrive.
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        const QPoint pointer(qRound(xOf(0.8) + (xOf(1.0) - xOf(0.8)) * step / steps), start.y());
        QTest::mouseMove(slider, slider->mapFromGlobal(pointer));
        // The stored scale comes back and the dialog lays itself out anew, larger.
        pumpUntil([&] { return std::abs(storedScale() - slider->value()) < 1e-9; });
        // The rescaling posts layouts; they must be carried out before the slider's place is
        // compared and the window is drawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        test_support::processPendingEvents();
        // The slider already knows the new scale, though its place and size are still held.
        ASSERT_DOUBLE_EQ(UiScope::scaleFor(slider), storedScale());
        // The slider itself keeps its place and size, so a pointer aimed through it lands where it
        // is drawn.
        EXPECT_EQ(QRect(slider->mapToGlobal(QPoint(0, 0)), slider->size()), area.toRect());

        const QImage shot = window.grab().toImage();
        for (const int dy : {-offTrack, offTrack}) {
            // The grabbed image is in device pixels, so the window position is multiplied by the
            // image's pixel ratio.
            const QPoint onShot = window.mapFromGlobal(pointer + QPoint(0, dy)) * shot.devicePixelRatio();
            EXPECT_EQ(shot.pixelColor(onShot).rgb(), SettingsStyle::accent().rgb())
                << "the thumb is under the pointer";
        }
    }
    EXPECT_GT(storedScale(), 0.8) << "the page grew while dragging";
    QTest::mouseRelease(slider, Qt::LeftButton, {},
                        slider->mapFromGlobal(QPoint(qRound(xOf(1.0)), start.y())));
    ASSERT_TRUE(pumpUntil([&] { return std::abs(storedScale() - 1.0) < 1e-9; }));
    EXPECT_DOUBLE_EQ(slider->value(), 1.0);
    // Released, it takes its place and width at the scale chosen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    test_support::processPendingEvents();
    // 120 is the width at scale 1.0; during the drag the slider kept the width it had at 0.8.
    EXPECT_EQ(slider->width(), 120);
}

// Choosing a segment stores the setting and the section builds its rows anew, apart from the
// window: in the dark look the new rows must still draw their segments for the dark look.
TEST_F(SettingsShellsTest, RowsBuiltAgainAfterAChoiceKeepTheDarkLook) {
    loadSettings();
    showWindow(1280);
    window.setTheme(AppThemeBuilder::darkTheme());
    SettingsDesktopDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    DesktopSettingsShell *shell = dialog->shell();
    shell->selectSection(Section::display);
    const auto timeFormat = [&] { return std::get<SettingsLoaded>(bloc->state()).settings.timeFormat(); };
    const TimeFormat before = timeFormat();
    // The time format is the second segmented tile of the section, and its third segment is the
    // 12-hour one. The value call gives null if the tile is not there.
    SegmentedTile *formats = shell->findChildren<SegmentedTile *>().value(1);
    ASSERT_NE(formats, nullptr);
    QAbstractButton *h12 = formats->segment(2);
    QTest::mouseClick(h12, Qt::LeftButton, {}, h12->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return timeFormat() != before; }));
    // Lets the old rows go. After this the earlier tile and segment pointers must not be used, so
    // the tiles are looked up again below.
    test_support::processPendingEvents();

    const QString darkText = AppThemeBuilder::darkTheme().colors.textPrimary.name(QColor::HexArgb);
    const auto tiles = shell->findChildren<SegmentedTile *>();
    // Exactly two tiles: the rows were replaced, not added to the old ones.
    ASSERT_EQ(tiles.size(), 2);
    for (SegmentedTile *tile : tiles)
        for (int i = 0; i < tile->segmentCount(); ++i)
            EXPECT_TRUE(tile->segment(i)->styleSheet().contains(darkText))
                << tile->segment(i)->text().toStdString();
}

// The desktop rows give their titles the width they need when the row has room, in both
// languages, at both scales and in the window widths where the dialog opens: "Dark theme style",
// the developer rows and the longer Russian titles are not cut short.
TEST_F(SettingsShellsTest, OnAWideWindowNoTitleOrValueOfASectionIsCutShort) {
    loadSettings();
    ThemeCubit &theme = app.locator.get<ThemeCubit>();
    // The cubit's mode and the window's theme are set one by one, since this test binds neither to
    // the other.
    ASSERT_TRUE(AppFixture::run(chooseLook(theme, AppThemeMode::dark)));
    showWindow(1600, 900);
    window.setTheme(AppThemeBuilder::darkTheme());
    // Two widths, two languages and two scales make eight dialogs, each walked through its five
    // sections.
    for (const int width : {1280, 1600})
        for (const QLocale &locale : {kEnglish, QLocale(QLocale::Russian, QLocale::Russia)}) {
            window.resize(width, 900);
            window.setLocale(locale);
            for (const double scale : {1.0, 1.2}) {
                SCOPED_TRACE(width);
                OverlayHost::of(view)->setScale(scale);
                SettingsDesktopDialog *dialog = openDialog();
                ASSERT_NE(dialog, nullptr);
                DesktopSettingsShell *shell = dialog->shell();
                for (const Section section : {Section::account, Section::general, Section::interface,
                                              Section::display, Section::developer}) {
                    shell->selectSection(section);
                    // The cast gives null for the other four sections; the developer section is
                    // measured with its mode switched on.
                    if (auto *developer = qobject_cast<DeveloperSettingsSection *>(shell->sectionWidget()))
                        developer->setDeveloperMode(true);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    test_support::processPendingEvents();
                    for (SettingsText *text : shell->sectionWidget()->findChildren<SettingsText *>()) {
                        // Hidden texts need no room, and a text that wraps may be narrower than
                        // its full line.
                        if (!text->isVisible() || text->hasHeightForWidth()) continue;
                        SCOPED_TRACE(text->text().toStdString());
                        SCOPED_TRACE(scale);
                        // Widget widths are whole pixels while the text's advance is fractional,
                        // so half a pixel is allowed: 80.4 in a width of 80 passes, 80.6 fails.
                        EXPECT_LE(QFontMetricsF(text->font()).horizontalAdvance(text->text()),
                                  text->contentsRect().width() + 0.5);
                    }
                }
                // Each dialog is closed before the next, because openDialog looks at the first
                // overlay entry.
                tap(shell->closeButton());
                animations.advance(400ms);
                ASSERT_TRUE(pumpUntil([&] { return OverlayHost::of(view)->entries().isEmpty(); }));
            }
        }
}

TEST_F(SettingsShellsTest, TilesTakeTheirStyleFromTheWindowWidthWhateverTheShell) {
    loadSettings();
    struct Case {
        const char *name;
        int width;
        bool page;
        bool desktopTiles;
        double scale = 1;
    };
    // What counts is the window's width divided by the scale: 1,300 px at 1.25 hold 1,040 logical
    // pixels and get desktop tiles, while 960 do not. At 1280 the page and the dialog agree.
    const Case kCases[] = {
        {"dialog in a 900 px window", 900, false, false},
        {"dialog in a 1280 px window", 1280, false, true},
        {"page in a 1280 px window", 1280, true, true},
        {"page in a 500 px window", 500, true, false},
        // 1,200 px at scale 1.25 hold 960 logical pixels.
        {"dialog in a 1200 px window at 1.25", 1200, false, false, 1.25},
        {"dialog in a 1300 px window at 1.25", 1300, false, true, 1.25},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // The scale is set before the window is sized and the tiles are built, as it takes part in
        // choosing their style.
        OverlayHost::of(view)->setScale(c.scale);
        showWindow(c.width);
        SettingsTile *language = nullptr;
        if (c.page) {
            // The page is pushed by hand, since openSettings would open the dialog in a 1280 px
            // window.
            auto *page = new SettingsPage(dependencies());
            view->push(page, {}, RouteTransition::none);
            pumpUntil([&] { return page->isVisible(); }, test_support::kHangGuardMs);
            language = page->findChild<SettingsTile *>(QStringLiteral("languageTile"));
        } else {
            SettingsDesktopDialog *dialog = openDialog();
            ASSERT_NE(dialog, nullptr);
            dialog->shell()->selectSection(Section::general);
            language =
                dialog->shell()->sectionWidget()->findChild<SettingsTile *>(QStringLiteral("languageTile"));
        }
        ASSERT_NE(language, nullptr);
        EXPECT_EQ(language->isDesktopStyle(), c.desktopTiles);
        // Clears both kinds of opening for the next round: overlay entries are dismissed, then
        // pages are popped until only the start page is left and pop returns false.
        OverlayHost::of(view)->dismissScreenEntries();
        animations.advance(400ms);
        while (view->pop())
            animations.advance(400ms);
    }
}

TEST_F(SettingsShellsTest, WhileTheSettingsLoadOnlyTheRingShowsAndThePagesBackButtonWorks) {
    // The settings are not loaded yet, on purpose; both shells are opened in the waiting state.
    showWindow(500);
    auto *page = new SettingsPage(dependencies());
    view->push(page, {}, RouteTransition::none);
    EXPECT_TRUE(page->shell()->isLoading());
    EXPECT_TRUE(page->shell()->findChild<BusyRing *>()->isVisible());
    ASSERT_TRUE(page->shell()->backButton()->isVisible());
    tap(page->shell()->backButton());
    animations.advance(500ms);
    EXPECT_EQ(view->depth(), 1);

    window.resize(1280, 800);
    SettingsDesktopDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->shell()->isLoading());
    EXPECT_EQ(dialog->shell()->closeButton(), nullptr)
        << "no rail and no close button before the settings load";
    // The dialog is already open when the settings arrive, so the same shell must change from the
    // ring to its sections.
    loadSettings();
    EXPECT_FALSE(dialog->shell()->isLoading());
    EXPECT_EQ(dialog->shell()->selectedSection(), Section::account);
}

TEST_F(SettingsShellsTest, TheLoginFromAccountReloadsTheAccountWhenItsPageCloses) {
    loadSettings();
    showWindow(1280);
    SettingsDesktopDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The overlay may destroy the entry on its own; the QPointer would then turn null and not
    // dangle.
    QPointer<FadeScaleDialog> entry =
        qobject_cast<FadeScaleDialog *>(OverlayHost::of(view)->entries().value(0));
    DesktopSettingsShell *shell = dialog->shell();
    // The account is read after the shell is built, so the rows are looked up only when the guest
    // has been recognised.
    ASSERT_TRUE(pumpUntil([&] { return shell->authState().authState().guest; }));
    auto *login = shell->sectionWidget()->findChild<SettingsTile *>(QStringLiteral("loginTile"));
    ASSERT_NE(login, nullptr) << "a guest is offered the login";
    EXPECT_EQ(shell->sectionWidget()->findChild<QWidget *>(QStringLiteral("userRow")), nullptr);

    tap(login);
    ASSERT_TRUE(pumpUntil([&] { return router->location() == u"/login"; }));
    animations.advance(500ms);
    // Settings are hidden under the login page, not closed: the same entry is visible again
    // further down.
    EXPECT_FALSE(entry->isVisible()) << "the login page shows above settings";

    // Signed in meanwhile (no server answers the profile here).
    accountStore.entries.insert(QStringLiteral("access_token"), QStringLiteral("t"));
    accountStore.entries.remove(QStringLiteral("guest_mode"));
    // The store must hold the new account before this pop, since closing the login page is what
    // makes the shell read it again.
    view->pop();
    animations.advance(500ms);
    ASSERT_TRUE(pumpUntil([&] { return !shell->authState().authState().guest; }, test_support::kHangGuardMs));
    EXPECT_TRUE(entry->isVisible());
    // The section is asked for on each round because the rows are rebuilt after the account
    // changes and the widget may be a new one.
    ASSERT_TRUE(pumpUntil([&] {
        return shell->sectionWidget()->findChild<SettingsTile *>(QStringLiteral("loginTile")) == nullptr;
    }));
    auto *name = shell->sectionWidget()->findChild<SettingsText *>(QStringLiteral("userName"));
    ASSERT_NE(name, nullptr);
    // Without a profile no name is known, and the row falls back to "User".
    EXPECT_EQ(name->text(), u"User");
}

TEST(AccountSettingsSectionTest, EachAccountShowsItsRows) {
    // A null text means that the widget must not exist, or, for the e-mail, that no address is
    // shown.
    struct Case {
        const char *name;
        AuthStateMixin::AuthState account;
        bool login;
        const char *userName;
        const char *avatar;
        const char *email;
    };
    // The guest carries a leftover name that must not appear. A missing name and an empty one
    // differ: the first shows "User", the second stays empty, and both give "?" as the avatar.
    const Case kCases[] = {
        {"signed out", {}, true, nullptr, nullptr, nullptr},
        {"guest",
         {.signedIn = true, .guest = true, .userName = QStringLiteral("Old")},
         true,
         nullptr,
         nullptr,
         nullptr},
        {"no name", {.signedIn = true}, false, "User", "?", nullptr},
        {"empty name", {.signedIn = true, .userName = QString()}, false, "", "?", nullptr},
        {"named",
         {.signedIn = true, .userName = QStringLiteral("<b>ada</b>"), .userEmail = QStringLiteral("a@b.c")},
         false,
         "<b>ada</b>",
         "<",
         "a@b.c"},
    };
    // Both styles must show the same rows for the same account.
    for (const bool desktop : {true, false}) {
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (desktop ? " desktop" : " compact"));
            AccountSettingsSection section({.account = c.account, .desktop = desktop});
            EXPECT_EQ(section.findChild<SettingsTile *>(QStringLiteral("loginTile")) != nullptr, c.login);
            // The sync row is there for every account, signed in or not.
            EXPECT_NE(section.findChild<SettingsTile *>(QStringLiteral("syncTile")), nullptr);
            auto *name = section.findChild<SettingsText *>(QStringLiteral("userName"));
            ASSERT_EQ(name != nullptr, c.userName != nullptr);
            // Signed out and guest end here, as they have no user row to look into.
            if (!name) continue;
            // The tags must come back as typed and not as bold text, which is also why the avatar
            // of this name is "<".
            EXPECT_EQ(name->text(), QString::fromUtf8(c.userName)) << "names are plain text";
            EXPECT_EQ(section.findChild<QWidget *>(QStringLiteral("avatar"))->accessibleName(),
                      QString::fromUtf8(c.avatar));
            auto *email = section.findChild<SettingsText *>(QStringLiteral("userEmail"));
            // A missing e-mail label and an empty one count as the same here, since a null QString
            // equals an empty one.
            EXPECT_EQ(email ? email->text() : QString(), QString::fromUtf8(c.email ? c.email : ""));
        }
    }
}

} // namespace
