/*
 * Tests how the window placement and the open tabs come back at the next start.
 * DesktopSessionStore keeps both as JSON text in the database's meta records, and
 * DesktopWindowService applies the placement to a window and saves later changes. The tests build
 * a store with restart(), put a service over it, call init() and then check the calls the fake
 * window recorded or send it events. The clock is moved by hand, so the save delay needs no real
 * waiting.
 */
#include "core/clock/manual_clock.h"
#include "core/database/database_test_support.h"
#include "core/services/desktop/desktop_session_store.h"
#include "core/services/desktop/desktop_window_service.h"
#include "shared/utils/logger.h"
#include "support/fake_window_control.h"

#include <gtest/gtest.h>

using database_test::await;
using database_test::settle;

namespace {

// GoogleTest makes a new fixture object for each test, so no database, clock or window is shared
// between tests.
class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A store loaded from the file as a new start would.
    std::unique_ptr<DesktopSessionStore> restart() {
        // The database object stays open through a restart. Only the store is new, so whatever it
        // returns has come through load() and not from the memory of an earlier store.
        auto store = std::make_unique<DesktopSessionStore>(*database);
        EXPECT_TRUE(await(store->load()));
        return store;
    }
    // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper. That
    // is why restart(), which returns a value, uses EXPECT_TRUE.
    void storeRaw(const char *key, const QString &text) { ASSERT_TRUE(await(database->setMeta(key, text))); }
    // Reads the text past the store, so a test can compare the exact JSON that was written.
    std::optional<QString> raw(const char *key) { return *await(database->getMeta(key)); }

    // Must stay declared before database, whose initialiser asks it for a path. Members are
    // destroyed in reverse order, so the database goes before its directory does.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database = std::make_unique<AppDatabase>(dir.filePath("t.sqlite"));
    ManualClock clock;
    FakeWindowControl window;
};

TEST_F(DesktopSessionTest, CorruptRecordsCountAsNotStoredSoTheProgramStillStarts) {
    QStringList logged;
    auto previous = Logger::installSink([&](const QString &line) { logged << line; });
    // The first record is not JSON at all. The second parses, but its destination is a number.
    // Both must leave load() successful, which restart() checks.
    storeRaw("desktop_window", "{not json");
    storeRaw("desktop_tabs", R"({"tabs": [{"destination": 7}]})");
    auto store = restart();
    // The sink holds a reference to logged, so the earlier one is put back before that list goes
    // out of scope.
    Logger::installSink(previous);
    EXPECT_EQ(store->windowPlacement(), std::nullopt);
    EXPECT_EQ(store->tabSession(), std::nullopt);
    const QString lines = logged.join('\n');
    EXPECT_TRUE(lines.contains("desktop_window")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("desktop_tabs")) << lines.toStdString();
}

TEST_F(DesktopSessionTest, SavedValuesAreHeldAtOnceAndReadBackAtTheNextStart) {
    DesktopSessionStore store(*database);
    const TabSession tabs{{{"tags", {{"tagDetail", "t1"}}}}, 0};
    // Deliberately not awaited here: the store has to return the new tabs before anything waits
    // for the write. The raw text is read only after settle().
    auto saving = store.saveTabSession(tabs);
    EXPECT_EQ(store.tabSession(), tabs);
    settle(*database);
    EXPECT_EQ(
        raw("desktop_tabs"),
        QString(
            R"({"tabs":[{"destination":"tags","openStack":[{"kind":"tagDetail","id":"t1"}]}],"activeIndex":0})"));
    EXPECT_EQ(restart()->tabSession(), tabs);
}

TEST_F(DesktopSessionTest, OpensCentredAtTheDefaultSizeWhenNothingIsStored) {
    auto store = restart();
    DesktopWindowService service(*store, window, clock);
    service.init();
    EXPECT_TRUE(window.centred);
    EXPECT_EQ(window.preparedSize, QSizeF(1200, 800));
    EXPECT_EQ(window.minimum, QSizeF(720, 560));
    // The whole list is compared, so this also proves that no setFrame call was made.
    EXPECT_EQ(window.calls, QStringList({"prepare", "show", "focus"}));
}

TEST_F(DesktopSessionTest, APlacementWithoutPositionOpensCentredAtItsSize) {
    storeRaw("desktop_window", R"({"width": 900, "height": 650})");
    auto store = restart();
    DesktopWindowService service(*store, window, clock);
    service.init();
    EXPECT_TRUE(window.centred);
    EXPECT_EQ(window.preparedSize, QSizeF(900, 650));
    EXPECT_FALSE(window.calls.contains("setFrame"));
}

TEST_F(DesktopSessionTest, FullScreenWinsOverMaximisedAndAnOffScreenFrameComesBack) {
    storeRaw("desktop_window",
             R"({"x": 4000, "y": 3000, "width": 800, "height": 600, "maximized": true, "fullscreen": true})");
    auto store = restart();
    DesktopWindowService service(*store, window, clock);
    service.init();
    // The record asks for both states, yet the list has enterFullScreen and no maximize. The
    // normal frame is set before full screen is entered.
    EXPECT_EQ(window.calls, QStringList({"prepare", "setFrame", "enterFullScreen", "show", "focus"}));
    // The frame is pulled back until its right and bottom edges lie at 1920 and 1080: x is 1920 -
    // 800 = 1120 and y is 1080 - 600 = 480. The size is kept.
    EXPECT_EQ(window.frame(), QRectF(1120, 480, 800, 600));
    EXPECT_TRUE(service.isFullScreen());
    EXPECT_FALSE(service.isMaximized());
}

TEST_F(DesktopSessionTest, ABurstOfMovesSavesOnce400msAfterTheLast) {
    auto store = restart();
    DesktopWindowService service(*store, window, clock);
    service.init();
    // The moves come at 0, 300, 600, 900 and 1200 ms. Each restarts the 400 ms wait; if it did
    // not, the first move would already be saved during step 1.
    for (int step = 0; step < 5; ++step) {
        window.userMoves(QRectF(10 * step, 20, 1000, 700));
        clock.advance(std::chrono::milliseconds(300));
        EXPECT_EQ(store->windowPlacement(), std::nullopt) << step;
    }
    // The loop ends at 1500 ms, so this reaches 1600 ms, which is 400 ms after the last move. That
    // move had x = 10 * 4 = 40.
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(store->windowPlacement(), (WindowPlacement{.x = 40, .y = 20, .width = 1000, .height = 700}));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(DesktopSessionTest, MaximisingSavesAtOnceWithTheNormalFrameAndRestartsMaximised) {
    {
        auto store = restart();
        DesktopWindowService service(*store, window, clock);
        service.init();
        window.userMoves(QRectF(50, 60, 1000, 700));
        // Lets the delayed save of the normal frame run first, so that the maximised event has a
        // stored frame to keep.
        clock.advance(std::chrono::milliseconds(400));
        window.raise(WindowControl::Event::maximized);
        EXPECT_TRUE(service.isMaximized());
        // The clock has not moved since the event, so this save did not wait for the delay. The
        // frame is still the one from before maximising.
        EXPECT_EQ(store->windowPlacement(),
                  (WindowPlacement{.x = 50, .y = 60, .width = 1000, .height = 700, .maximized = true}));
        // The write has to reach the database before the second store loads from it.
        settle(*database);
    }
    // A new fake starts with an empty call list, so the calls below belong to the second start
    // alone.
    FakeWindowControl next;
    auto store = restart();
    DesktopWindowService service(*store, next, clock);
    service.init();
    EXPECT_EQ(next.calls, QStringList({"prepare", "setFrame", "maximize", "show", "focus"}));
    EXPECT_EQ(next.frame(), QRectF(50, 60, 1000, 700));
    EXPECT_TRUE(service.isMaximized());
}

TEST_F(DesktopSessionTest, EnteringFullScreenBeforeAnySaveKeepsNoPosition) {
    auto store = restart();
    DesktopWindowService service(*store, window, clock);
    service.init();
    window.raise(WindowControl::Event::enteredFullScreen);
    // With x and y unset, the record holds the default size and the full-screen flag, so the
    // full-screen frame is not mistaken for the normal one.
    EXPECT_EQ(store->windowPlacement(), (WindowPlacement{.fullscreen = true}));
    window.raise(WindowControl::Event::leftFullScreen);
    EXPECT_FALSE(store->windowPlacement()->fullscreen);
    // Leaving full screen records a position, again without the clock being advanced.
    EXPECT_TRUE(store->windowPlacement()->x.has_value());
}

} // namespace
