// Runs only on a real X server with a window manager (tests/support/x11/with_window_manager.sh):
// the fault it guards against, a window that grows by its decorations at every start, exists
// only where a window manager frames the window.
#include "core/clock/manual_clock.h"
#include "core/database/database_test_support.h"
#include "core/services/desktop/desktop_session_store.h"
#include "core/services/desktop/desktop_window_service.h"
#include "platform/qt_window_control.h"
#include "support/hang_guard.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <ostream>

using namespace std::chrono_literals;

// Readable failures: where and how large a window came back.
inline void PrintTo(const QSize &size, std::ostream *os) {
    *os << size.width() << "x" << size.height();
}
inline void PrintTo(const QRect &rect, std::ostream *os) {
    *os << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}
inline void PrintTo(const QRectF &rect, std::ostream *os) {
    *os << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}
inline void PrintTo(const WindowPlacement &placement, std::ostream *os) {
    *os << placement.x.value_or(-1) << "," << placement.y.value_or(-1) << " " << placement.width << "x"
        << placement.height << (placement.maximized ? " maximised" : "")
        << (placement.fullscreen ? " full screen" : "");
}

namespace {

class RealWindowPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs a real X server";
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override {
        if (m_database) database_test::settle(*m_database);
    }

    // One start of the program: a new window and service over what the last run saved.
    struct Run {
        std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
        std::unique_ptr<QtWindowControl> control = std::make_unique<QtWindowControl>(window.get());
        std::unique_ptr<DesktopSessionStore> store;
        std::unique_ptr<DesktopWindowService> service;
    };

    std::unique_ptr<Run> start() {
        auto run = std::make_unique<Run>();
        run->store = std::make_unique<DesktopSessionStore>(*m_database);
        EXPECT_TRUE(database_test::await(run->store->load()));
        run->service = std::make_unique<DesktopWindowService>(*run->store, *run->control, m_clock);
        run->service->init();
        waitUntilFramed(*run->window);
        return run;
    }

    // Mapped, decorated and placed by the manager: its frame is wider than its content.
    static void waitUntilFramed(QMainWindow &window) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, test_support::kHangGuardMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.frameGeometry().size() != window.size(); },
                                    test_support::kHangGuardMs))
            << "never framed";
    }

    // The save that follows the last move or resize, as the running program would make it.
    std::optional<WindowPlacement> capture(Run &run) {
        QCoreApplication::processEvents();
        m_clock.advance(DesktopWindowService::kCaptureDelay);
        database_test::settle(*m_database);
        return run.store->windowPlacement();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<AppDatabase> m_database =
        std::make_unique<AppDatabase>(m_folder.filePath(QStringLiteral("tarnel.sqlite")));
    ManualClock m_clock;
};

TEST_F(RealWindowPlacement, TenStartsLeaveTheWindowWhereAndAsLargeAsTheUserLeftIt) {
    auto first = start();
    // The user moves and resizes the window.
    const QRect wanted(140, 90, 1010, 690);
    first->window->move(wanted.topLeft());
    first->window->resize(wanted.size());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->window->pos() == wanted.topLeft(); },
                                test_support::kHangGuardMs));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return first->window->size() == wanted.size(); }, test_support::kHangGuardMs));
    const auto saved = capture(*first);
    ASSERT_TRUE(saved);
    EXPECT_EQ(QRectF(*saved->x, *saved->y, saved->width, saved->height), QRectF(wanted));
    const QRect frameOnScreen = first->window->frameGeometry();
    first.reset();

    for (int restart = 1; restart <= 10; ++restart) {
        SCOPED_TRACE(restart);
        auto run = start();
        EXPECT_EQ(run->window->size(), wanted.size());
        EXPECT_EQ(run->window->frameGeometry(), frameOnScreen);
        EXPECT_EQ(capture(*run), saved);
    }
}

// A window opened centred (nothing stored, or a size without a position) is never larger than its
// screen's usable area with its frame, and stands in the middle of it; a size that fits is kept.
// ctest runs this on screens of 1600 × 1000, 1024 × 768 and 800 × 600.
TEST_F(RealWindowPlacement, ACentredWindowFitsItsScreenFrameAndAll) {
    struct Case {
        const char *name;
        std::optional<QSizeF> stored;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt},
        {"a size without a position", QSizeF(1200, 800)},
        {"a size larger than any screen", QSizeF(2400, 1600)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            DesktopSessionStore store(*m_database);
            ASSERT_TRUE(database_test::await(store.load()));
            const WindowPlacement placement{.x = std::nullopt,
                                            .y = std::nullopt,
                                            .width = c.stored->width(),
                                            .height = c.stored->height(),
                                            .maximized = false,
                                            .fullscreen = false};
            ASSERT_TRUE(database_test::await(store.saveWindowPlacement(placement)));
        }
        auto run = start();
        const QRect area = run->window->screen()->availableGeometry();
        const QSize asked = c.stored ? c.stored->toSize() : QSize(1200, 800);
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(run->window->frameGeometry()); },
                                    test_support::kHangGuardMs))
            << "the frame stands outside the usable area";
        const QRect frame = run->window->frameGeometry();
        const QSize margins = frame.size() - run->window->size();
        EXPECT_EQ(run->window->size(), asked.boundedTo(area.size() - margins));
        // Centred before it is framed, a window that fits stands lower by half its frame's extra.
        EXPECT_LE(std::abs(frame.center().x() - area.center().x()), margins.width() / 2 + 1);
        EXPECT_LE(std::abs(frame.center().y() - area.center().y()), margins.height() / 2 + 1);
        // What is saved is what shows, and it comes back there.
        const auto saved = capture(*run);
        ASSERT_TRUE(saved);
        ASSERT_TRUE(saved->x && saved->y);
        EXPECT_EQ(QRectF(*saved->x, *saved->y, saved->width, saved->height),
                  QRectF(frame.topLeft(), run->window->size()));
        run.reset();
        auto again = start();
        EXPECT_EQ(again->window->frameGeometry(), frame);
        again.reset();
        // The next case starts from a store of its own.
        database_test::settle(*m_database);
        m_database = std::make_unique<AppDatabase>(
            m_folder.filePath(QStringLiteral("tarnel-%1.sqlite").arg(QString::fromLatin1(c.name))));
    }
}

} // namespace
