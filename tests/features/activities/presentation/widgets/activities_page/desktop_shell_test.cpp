#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"

#include "app/app_test_support.h"
#include "app/bloc_providers.h"
#include "app/shell/main_page.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "app/tarnel_app.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/repositories/settings_repository.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/calendar_picker_pill.h"
#include "features/activities/presentation/widgets/activities_page/day_navigation.h"
#include "features/activities/presentation/widgets/activities_page/days/days_time_grid.h"
#include "features/activities/presentation/widgets/activities_page/days/desktop_days_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_activities_header.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"
#include "features/activities/presentation/widgets/activities_page/nav_icon_button.h"
#include "journeys/journey_text_recorder.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <QFontMetricsF>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The activities page as the program composes it: the root widget over the real locator, a
// guest on the main page, the activities held in a database file. What the shell shows there
// differs from a shell made alone: its page is built before the window has its size and before
// the data is read, outside the scope that scales it.
class ComposedShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&m_app.clock);
        m_app.platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
        m_app.initLocator();
    }
    void TearDown() override {
        m_root.reset();
        AnimationClock::set(nullptr);
        QLocale::setDefault(m_defaultLocale);
    }

    void storeSettings(Settings::Changes changes) {
        auto &repository = m_app.locator.get<SettingsRepository>();
        ASSERT_TRUE(AppFixture::run(repository.updateSettings(std::move(changes))));
    }

    // `count` activities on the fixture's day, one a quarter of an hour from 09:30 on, as a
    // backup the user restored before this start.
    void storeActivities(int count) {
        const BackupResult result = m_app.importActivities(count, QTime(9, 30));
        ASSERT_TRUE(result.success) << result.failure.value_or(QString()).toStdString();
    }

    // Starts the program's root in a window of `size`, as a start after a restart does.
    DesktopShell &start(QSize size) {
        m_root = std::make_unique<TarnelApp>(m_app.locator, *m_app.platform.services());
        m_root->setAttribute(Qt::WA_DontShowOnScreen);
        m_root->resize(size);
        m_root->show();
        DesktopShell *shell = nullptr;
        // The restored session may hold several tabs; the active one is shown.
        EXPECT_TRUE(database_test::pumpUntil([&] {
            for (DesktopShell *each : m_root->findChildren<DesktopShell *>())
                if (each->isVisible()) shell = each;
            return shell != nullptr;
        }));
        // The start-up splash fades off the page on the animation clock.
        for (int step = 0; step < 25; ++step) {
            m_app.clock.advance(100ms);
            test_support::processPendingEvents(2);
        }
        return *shell;
    }

    AppFixture m_app;
    std::unique_ptr<TarnelApp> m_root;
    const QLocale m_defaultLocale;
};

// The list and the chrome scroll as one in the shell's scroll area; its content must reach the
// list's last row, or rows past the first screen are never seen.
void expectTheWholeListScrolls(DesktopShell &shell) {
    DesktopListPanel *list = shell.listPanel();
    ASSERT_NE(list, nullptr);
    QScrollArea *scroll = shell.scrollArea();
    const QWidget *content = scroll->widget();
    EXPECT_GE(content->height(), list->geometry().bottom() + 1);
    EXPECT_EQ(list->height(), list->heightForWidth(list->width()));
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);

    // A turn of the wheel over the rows moves them.
    const QPoint at = scroll->viewport()->rect().center();
    QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll->viewport(), &wheel);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
}

// Each mode tab holds its icon and its label in the font it is painted with, side by side.
void expectModeTabsFitTheirLabels(ModeSwitcher &switcher, double scale) {
    const AppTheme &theme = UiScope::themeFor(&switcher);
    const QFontMetricsF metrics(theme.text.bodySmall.withWeight(600).font(scale));
    const auto texts = switcher.l10n();
    const QStringList labels{texts->modeList(), texts->modeDays(), texts->modeTimeline(),
                             texts->modeCalendar()};
    double right = 0;
    for (const DesktopDisplayMode mode : switcher.tabModes()) {
        const QRectF tab = switcher.tabRect(mode);
        SCOPED_TRACE(int(mode));
        EXPECT_GE(tab.left(), right - 0.01) << "tabs overlap";
        const QString label = labels.value(int(mode));
        EXPECT_GE(tab.width() + 0.5, (12 * 2 + 16 + 6) * scale + metrics.horizontalAdvance(label));
        right = tab.right();
    }
    EXPECT_GE(switcher.width(), qFloor(right));
}

TEST_F(ComposedShellTest, TheDaysModeFillsTheHeightUnderTheChromeAndPaintsItsActivities) {
    storeActivities(3);
    Settings::Changes changes;
    changes.activityModeOrder = QStringList{QStringLiteral("days")};
    storeSettings(changes);
    DesktopShell &shell = start(QSize(1400, 900));
    ASSERT_TRUE(database_test::pumpUntil([&] { return shell.activities().size() == 3; }));
    DesktopDaysMode *days = shell.daysMode();
    ASSERT_NE(days, nullptr);

    // The grid scrolls itself under the fixed chrome, like the timeline.
    EXPECT_GT(days->height(), 300);
    EXPECT_EQ(days->geometry().bottom(), shell.height() - 1);
    EXPECT_TRUE(shell.modeBar()->isVisible());
    EXPECT_FALSE(days->isAncestorOf(shell.modeBar()));
    ASSERT_NE(days->scrollArea(), nullptr);
    EXPECT_GT(days->scrollArea()->verticalScrollBar()->maximum(), 0);

    // It opens on the current time, where the first activity is painted over the grid's background.
    DaysTimeGrid *grid = days->grid();
    ASSERT_FALSE(grid->blocksOfDay(0).empty());
    const QRectF block = grid->blocksOfDay(0).front().rect;
    const QPoint centre = grid->mapTo(m_root.get(), grid->widgetPointAt(block.center()).toPoint());
    ASSERT_TRUE(shell.rect().contains(shell.mapFrom(m_root.get(), centre)));
    const QImage shot = m_root->grab().toImage();
    const QColor background = UiScope::themeFor(grid).colors.background;
    EXPECT_NE(shot.pixelColor(centre * shot.devicePixelRatio()), background);
}

// At a larger scale the table is wider than the window: its bar at the foot of the list says so
// and brings the last column in, and the wheel moves both.
TEST_F(ComposedShellTest, AWideTableScrollsSidewaysToItsLastColumnByItsBar) {
    storeActivities(3);
    Settings::Changes changes;
    changes.uiScale = 1.2;
    changes.activityModeOrder = QStringList{QStringLiteral("list")};
    storeSettings(changes);
    DesktopShell &shell = start(QSize(1200, 800));
    ASSERT_TRUE(
        database_test::pumpUntil([&] { return shell.listPanel() && shell.listPanel()->rowCount() == 3; }));
    DesktopListPanel *list = shell.listPanel();
    QScrollBar *bar = shell.sidewaysBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), qCeil(list->horizontalRange()));
    EXPECT_GT(list->cellRect(0, DesktopListRow::Cell::related).left(), list->width())
        << "the last column is out of sight";
    // The bar lies at the foot of the list's visible part, across the list.
    const QRect viewport(shell.scrollArea()->viewport()->mapTo(&shell, QPoint(0, 0)),
                         shell.scrollArea()->viewport()->size());
    EXPECT_EQ(bar->geometry().bottom(), viewport.bottom());
    EXPECT_EQ(bar->width(), list->width());

    for (int click = 0; click < 10 && bar->value() < bar->maximum(); ++click)
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 30, bar->height() / 2));
    EXPECT_EQ(bar->geometry().bottom(), viewport.bottom());
    EXPECT_LE(list->cellRect(0, DesktopListRow::Cell::related).right(), list->width());

    const QPoint at = list->rect().center();
    QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ShiftModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &wheel);
    EXPECT_EQ(bar->value(), qRound(list->horizontalOffset()));
    EXPECT_LT(bar->value(), bar->maximum());

    shell.changeMode(DesktopDisplayMode::timeline);
    EXPECT_FALSE(bar->isVisible()) << "only the list scrolls sideways";
}

// One control of the activities header and where it lies in the window.
struct HeaderControl {
    QString name;
    QPointer<QWidget> widget;
    QRectF rect;
};

QList<HeaderControl> headerControls(DesktopShell &shell, QWidget *window) {
    QList<HeaderControl> controls;
    const auto add = [&](const QString &name, QWidget *widget, const QRectF &local) {
        controls.append({name, widget, QRectF(widget->mapTo(window, local.topLeft()), local.size())});
    };
    const auto whole = [&](const QString &name, QWidget *widget) {
        if (widget) add(name, widget, QRectF(widget->rect()));
    };
    DesktopModeBar *bar = shell.modeBar();
    whole(QStringLiteral("title"), bar->parentWidget()->findChild<DesktopActivitiesHeader *>());
    ModeSwitcher *switcher = bar->modeSwitcher();
    for (const DesktopDisplayMode mode : switcher->tabModes())
        add(QStringLiteral("tab ") + DesktopDisplayModes::keyOf(mode), switcher, switcher->tabRect(mode));
    whole(QStringLiteral("previous"), bar->dayNavigation()->previousButton());
    whole(QStringLiteral("date pill"), bar->dayNavigation()->pill());
    whole(QStringLiteral("next"), bar->dayNavigation()->nextButton());
    whole(QStringLiteral("templates"), bar->templatesButton());
    return controls;
}

// The view a mode shows under the header.
QWidget *shownView(DesktopShell &shell) {
    switch (shell.viewState().mode) {
    case DesktopDisplayMode::list:
        return shell.listPanel();
    case DesktopDisplayMode::days:
        return shell.daysMode();
    case DesktopDisplayMode::timeline:
        return shell.timelineMode();
    case DesktopDisplayMode::calendar:
        return shell.calendarMode();
    }
    return nullptr;
}

// Each control of the header whole inside the window and its page, none over another or over
// the view below, and no label painted cut or shortened.
void expectTheHeaderWholeAndApart(DesktopShell &shell, QWidget *window) {
    const QRectF windowRect(window->rect());
    const QRectF page(shell.mapTo(window, QPoint(0, 0)), shell.size());
    const QList<HeaderControl> controls = headerControls(shell, window);
    ASSERT_EQ(controls.size(), 9);
    for (int i = 0; i < controls.size(); ++i) {
        const HeaderControl &control = controls[i];
        SCOPED_TRACE(control.name.toStdString());
        EXPECT_TRUE(control.widget->isVisibleTo(window)) << "hidden";
        EXPECT_FALSE(control.rect.isEmpty());
        EXPECT_TRUE(windowRect.contains(control.rect)) << "outside the window";
        EXPECT_TRUE(page.contains(control.rect)) << "outside the page";
        const QWidget *holder = control.widget->parentWidget();
        const QRectF held(holder->mapTo(window, QPoint(0, 0)), holder->size());
        EXPECT_TRUE(held.adjusted(-0.5, -0.5, 0.5, 0.5).contains(control.rect)) << "cut by its holder";
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRectF overlap = control.rect.intersected(controls[j].rect);
            EXPECT_FALSE(overlap.width() > 0.5 && overlap.height() > 0.5)
                << "overlaps " << controls[j].name.toStdString();
        }
    }
    const DesktopModeBar *bar = shell.modeBar();
    if (QWidget *view = shownView(shell)) {
        EXPECT_GE(view->mapTo(window, QPoint(0, 0)).y(), bar->mapTo(window, QPoint(0, bar->height())).y())
            << "the view lies under the bar";
    }
    // The chrome alone: the views below paint nothing of the header.
    const auto texts = TextRecorder::record(bar->parentWidget());
    EXPECT_TRUE(TextRecorder::cut(texts, true).isEmpty())
        << "cut:" << TextRecorder::describe(TextRecorder::cut(texts, true));
    EXPECT_TRUE(TextRecorder::elided(texts).isEmpty())
        << "shortened:" << TextRecorder::describe(TextRecorder::elided(texts));
}

// Where the tabs, the navigation and the button fit between the bar's side insets of 45 px, the
// bar is that one row at its given sizes: tabs at the left inset, the button at the right one, 8 px
// between it and the navigation, all on one middle line. Answers whether the row fitted.
bool expectOneRowWhereItFits(DesktopShell &shell, double scale) {
    DesktopModeBar *bar = shell.modeBar();
    ModeSwitcher *switcher = bar->modeSwitcher();
    DayNavigation *navigation = bar->dayNavigation();
    QWidget *templates = bar->templatesButton();
    if (!templates) {
        ADD_FAILURE() << "no templates button";
        return false;
    }
    const QRectF tabs(switcher->geometry());
    const QRectF days(navigation->geometry());
    const QRectF button(templates->geometry());
    const double inset = 45 * scale;
    const double tolerance = 1;
    const double row = tabs.width() + days.width() + 8 * scale + button.width();
    if (2 * inset + row > bar->width() + tolerance) return false;
    EXPECT_NEAR(tabs.left(), inset, tolerance);
    EXPECT_NEAR(button.right() + 1, bar->width() - inset, tolerance);
    EXPECT_NEAR(button.left() - (days.right() + 1), 8 * scale, tolerance);
    for (const QRectF &control : {days, button})
        EXPECT_NEAR(control.center().y(), tabs.center().y(), tolerance) << "not on the tabs' line";
    EXPECT_NEAR(tabs.height(), 32 * scale, tolerance);
    EXPECT_NEAR(button.height(), 32 * scale, tolerance);
    EXPECT_GE(navigation->pill()->height() + tolerance, 32 * scale);
    EXPECT_NEAR(bar->height(), std::max({tabs.height(), days.height(), button.height()}), tolerance)
        << "a second row kept";
    return true;
}

// At every width from the window's minimum up, in both languages, at both ends of the scale and
// beside the wide navigation rail as well as over the bottom bar, in every mode. From 1280 px up
// the header is the one row as given.
TEST_F(ComposedShellTest, TheHeaderKeepsEveryControlWholeAndApartAtEveryWidth) {
    const int widths[] = {720, 760, 800, 900, 960, 1024, 1280, 1600};
    const DesktopDisplayMode modes[] = {DesktopDisplayMode::list, DesktopDisplayMode::days,
                                        DesktopDisplayMode::timeline, DesktopDisplayMode::calendar};
    storeActivities(3);
    for (const char *placement : {"bottom", "left"}) {
        for (const char *language : {"en", "ru"}) {
            for (const double scale : {1.0, 1.2}) {
                Settings::Changes changes;
                changes.desktopNavPlacement = QString::fromLatin1(placement);
                changes.language = QString::fromLatin1(language);
                changes.uiScale = scale;
                storeSettings(changes);
                DesktopShell *shell = &start(QSize(1600, 900));
                for (const int width : widths) {
                    m_root->resize(width, 900);
                    test_support::processPendingEvents();
                    for (const DesktopDisplayMode mode : modes) {
                        shell->changeMode(mode);
                        test_support::processPendingEvents();
                        SCOPED_TRACE(testing::Message()
                                     << language << " at " << scale << " with the bar at the " << placement
                                     << ", " << width << " px, "
                                     << DesktopDisplayModes::keyOf(mode).toStdString());
                        ASSERT_TRUE(shell->isVisible()) << "the desktop shell gave way to another";
                        expectTheHeaderWholeAndApart(*shell, m_root.get());
                        const bool oneRow = expectOneRowWhereItFits(*shell, scale);
                        if (width >= 1280) {
                            EXPECT_TRUE(oneRow) << "two rows at a desktop width";
                        }
                        if (HasFailure()) return;
                    }
                }
                m_root.reset();
            }
        }
    }
}

// After a restart the tab's page is built at a default size before the window has its own and
// before the activities are read; a list that large is made on a worker after the page is shown.
// A tab opened later builds its page apart from the window and puts it in afterwards.
TEST_F(ComposedShellTest, AfterARestartAndInANewTabTheListScrollsToItsEndAndTheModeTabsFitAtEachScale) {
    storeActivities(DesktopListPanel::kWorkerThreshold + 100);
    for (const double scale : {1.0, 1.2}) {
        SCOPED_TRACE(scale);
        Settings::Changes changes;
        changes.uiScale = scale;
        changes.activityModeOrder = QStringList{QStringLiteral("list")};
        storeSettings(changes);
        DesktopShell &shell = start(QSize(1400, 900));
        ASSERT_TRUE(database_test::pumpUntil([&] {
            return shell.listPanel() && !shell.listPanel()->isPreparing() &&
                   shell.listPanel()->rowCount() > DesktopListPanel::kWorkerThreshold;
        }));
        test_support::processPendingEvents();
        EXPECT_DOUBLE_EQ(shell.scale(), scale);
        expectTheWholeListScrolls(shell);
        expectModeTabsFitTheirLabels(*shell.modeBar()->modeSwitcher(), scale);

        // A tab opened now builds its page apart from the window, with the lists already read.
        MainPage *main = m_root->findChild<MainPage *>();
        ASSERT_NE(main, nullptr);
        main->tabs().addTab(TabDestination::activities);
        test_support::processPendingEvents();
        auto *page =
            qobject_cast<ActivitiesPage *>(main->tabs().state().activeTab().handles().activitiesPage);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(database_test::pumpUntil([&] {
            return page->desktopShell() && page->desktopShell()->isVisible() &&
                   page->desktopShell()->listPanel() && !page->desktopShell()->listPanel()->isPreparing();
        }));
        test_support::processPendingEvents();
        EXPECT_DOUBLE_EQ(page->desktopShell()->scale(), scale);
        expectTheWholeListScrolls(*page->desktopShell());
        expectModeTabsFitTheirLabels(*page->desktopShell()->modeBar()->modeSwitcher(), scale);
        m_root.reset();
    }
}

// The activities can arrive while the page is out of sight (behind the login page on a first
// start, in another tab): the list grows then, and the shell must grow its content once it shows.
TEST_F(ComposedShellTest, AListThatGrewOutOfSightScrollsToItsEndOnceShown) {
    Settings::Changes changes;
    changes.activityModeOrder = QStringList{QStringLiteral("list")};
    storeSettings(changes);
    DesktopShell &shell = start(QSize(1400, 900));
    ASSERT_NE(shell.listPanel(), nullptr);
    m_root->hide();
    storeActivities(DesktopListPanel::kWorkerThreshold + 100);
    ASSERT_TRUE(database_test::pumpUntil([&] {
        return shell.listPanel() && !shell.listPanel()->isPreparing() &&
               shell.listPanel()->rowCount() > DesktopListPanel::kWorkerThreshold;
    }));
    test_support::processPendingEvents();
    m_root->show();
    test_support::processPendingEvents();
    expectTheWholeListScrolls(shell);
}

} // namespace
