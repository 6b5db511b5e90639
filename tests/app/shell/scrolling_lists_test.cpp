#include "app/app_test_support.h"
#include "app/shell/main_page.h"
#include "app/tarnel_app.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/search/presentation/widgets/search_content.h"
#include "features/search/presentation/widgets/search_input.h"
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/scroll/scroll_bar_fade.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Every list and page of the program as it ships scrolls with the app's behaviour: its bars are
// thin, clear at rest and fade in when it scrolls. Each case opens a screen in the composed
// program and checks every scroll area and bar it shows.
class ScrollingListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&m_app.clock);
        m_app.platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
        m_app.initLocator();
        storeActivities(80);
    }
    void TearDown() override {
        m_root.reset();
        AnimationClock::set(nullptr);
    }

    // `count` activities on the fixture's day, enough for every list to scroll.
    void storeActivities(int count) {
        const BackupResult result = m_app.importActivities(count, QTime(7, 0));
        ASSERT_TRUE(result.success) << result.failure.value_or(QString()).toStdString();
    }

    MainPage &start(QSize size) {
        m_root = std::make_unique<TarnelApp>(m_app.locator, *m_app.platform.services());
        m_root->setAttribute(Qt::WA_DontShowOnScreen);
        m_root->resize(size);
        m_root->show();
        EXPECT_TRUE(database_test::pumpUntil([&] { return m_root->findChild<MainPage *>() != nullptr; }));
        settle();
        return *m_root->findChild<MainPage *>();
    }

    // Lets start-up fades, transitions and the thumbs of earlier steps run out.
    void settle() {
        for (int step = 0; step < 30; ++step) {
            m_app.clock.advance(100ms);
            test_support::processPendingEvents(2);
        }
    }

    DesktopShell *visibleShell() const {
        for (DesktopShell *shell : m_root->findChildren<DesktopShell *>())
            if (shell->isVisible()) return shell;
        return nullptr;
    }

    // Checks what the window shows; answers the names of the bars that had something to scroll
    // (a bar's own name, or its scroll area's).
    QStringList expectEveryBarFades() {
        for (QAbstractScrollArea *area : m_root->findChildren<QAbstractScrollArea *>()) {
            if (!area->isVisible()) continue;
            const bool scrolls = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
                                 area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            if (scrolls) {
                EXPECT_NE(SmoothScrollBehavior::of(area), nullptr)
                    << area->metaObject()->className() << " " << area->objectName().toStdString();
            }
        }
        QStringList scrolled;
        for (QScrollBar *bar : m_root->findChildren<QScrollBar *>()) {
            if (!bar->isVisible()) continue;
            QString name = bar->objectName();
            for (QWidget *up = bar->parentWidget(); name.isEmpty() && up; up = up->parentWidget())
                if (qobject_cast<QAbstractScrollArea *>(up)) name = up->objectName();
            SCOPED_TRACE(name.toStdString());
            const ScrollBarFade *fade = ScrollBarFade::of(bar);
            EXPECT_NE(fade, nullptr) << "the bar keeps Qt's look";
            if (!fade) continue;
            const bool vertical = bar->orientation() == Qt::Vertical;
            EXPECT_EQ(vertical ? bar->width() : bar->height(), ScrollBarFade::kThickness);
            EXPECT_EQ(fade->opacity(), 0) << "a bar at rest shows no thumb";
            if (bar->maximum() <= bar->minimum()) continue;
            scrolled << name;
            bar->setValue(bar->value() < bar->maximum() ? bar->value() + bar->singleStep()
                                                        : bar->value() - bar->singleStep());
            m_app.clock.advance(300ms);
            EXPECT_NEAR(fade->opacity(), 1, 0.01) << "the thumb fades in as the view scrolls";
        }
        settle();
        return scrolled;
    }

    AppFixture m_app;
    std::unique_ptr<TarnelApp> m_root;
};

TEST_F(ScrollingListsTest, EveryScreensListsScrollWithFadingThumbs) {
    struct Case {
        const char *name;
        QSize window;
        std::function<void(MainPage &)> open;
        // The bars it shows with something to scroll.
        QStringList bars;
    };
    const auto mode = [this](DesktopDisplayMode shown) {
        return [this, shown](MainPage &) {
            DesktopShell *shell = visibleShell();
            ASSERT_NE(shell, nullptr);
            shell->changeMode(shown);
        };
    };
    const QSize desktop(1100, 620);
    const QSize compact(480, 640);
    const QSize low(1100, 360);
    const Case cases[] = {
        // The list and its table's own sideways bar.
        {"activities list",
         desktop,
         mode(DesktopDisplayMode::list),
         {"DesktopShellScroll", "DesktopShellSideways"}},
        {"days", desktop, mode(DesktopDisplayMode::days), {"days_scroll"}},
        {"timeline", desktop, mode(DesktopDisplayMode::timeline), {"timeline_canvas"}},
        {"search",
         desktop,
         [](MainPage &page) {
             page.openSearch();
             test_support::processPendingEvents();
             auto *search = page.window()->findChild<SearchContent *>();
             ASSERT_NE(search, nullptr);
             QTest::keyClicks(search->input()->lineEdit(), QStringLiteral("Activity"));
             // The hits follow the activities as they load on the database thread, which a busy
             // machine may not have answered yet.
             ASSERT_TRUE(database_test::pumpUntil([search] { return !search->results()->rows().isEmpty(); }));
         },
         {"searchScroll"}},
        {"settings",
         low,
         [](MainPage &page) {
             page.openSettings();
             test_support::processPendingEvents();
             auto *settings = page.window()->findChild<DesktopSettingsShell *>();
             ASSERT_NE(settings, nullptr);
             settings->selectSection(DesktopSettingsShell::Section::display);
         },
         {"settingsDetail"}},
        {"new activity", low, [](MainPage &page) { page.onDesktopAddTap(); }, {"formScroll"}},
        {"compact activities", compact, [](MainPage &) {}, {"MobileShellScroll"}},
        {"compact settings", compact, [](MainPage &page) { page.openSettings(); }, {"settingsScroll"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainPage &page = start(c.window);
        c.open(page);
        settle();
        const QStringList scrolled = expectEveryBarFades();
        for (const QString &bar : c.bars)
            EXPECT_TRUE(scrolled.contains(bar)) << bar.toStdString() << " has nothing to scroll";
        m_root.reset();
    }
}

} // namespace
