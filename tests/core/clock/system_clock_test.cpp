#include "core/clock/system_clock.h"

#include "support/hang_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using test_support::kHangGuardMs;

// Every event the main thread hands to `watched`, or to anything else but the test's own marker.
class EventsSeen final : public QObject {
public:
    explicit EventsSeen(QObject *marker) : m_marker(marker) { qApp->installEventFilter(this); }
    ~EventsSeen() override { qApp->removeEventFilter(this); }
    QList<QEvent::Type> types;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_marker) types.append(event->type());
        return false;
    }

private:
    QObject *m_marker;
};

} // namespace

// A pulse asks for a shot each frame: the shot must cost the main thread its timer event alone,
// not a timer made, parented and deleted each time.
TEST(SystemClockTest, AShotCostsTheMainThreadItsTimerEventAlone) {
    SystemClock clock;
    QObject context;
    QObject marker;
    int fired = 0;
    Subscription shot;
    {
        EventsSeen seen(&marker);
        for (int round = 1; round <= 3; ++round) {
            shot = clock.singleShot(1ms, &context, [&] { ++fired; });
            ASSERT_TRUE(QTest::qWaitFor([&] { return fired == round; }, kHangGuardMs));
        }
        // Whatever a shot left to be handled later is handled before the marker's event.
        QCoreApplication::postEvent(&marker, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(seen.types, QList<QEvent::Type>(3, QEvent::Timer));
    }
    EXPECT_TRUE(context.children().isEmpty());
}

// A shot does not run once its handle is dropped or its context is gone, and one that asks for the
// next from its own callback, dropping its own handle, goes on as a pulse does.
TEST(SystemClockTest, AShotEndsWithItsHandleOrItsContextAndCanAskForTheNext) {
    SystemClock clock;
    QObject context;
    bool cancelledRan = false;
    bool orphanRan = false;
    Subscription cancelled = clock.singleShot(1ms, &context, [&] { cancelledRan = true; });
    auto *doomed = new QObject;
    Subscription orphan = clock.singleShot(1ms, doomed, [&] { orphanRan = true; });
    cancelled.cancel();
    delete doomed;

    int frames = 0;
    Subscription next;
    std::function<void()> frame = [&] {
        ++frames;
        if (frames < 5) next = clock.singleShot(2ms, &context, frame);
    };
    next = clock.singleShot(2ms, &context, frame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames == 5; }, kHangGuardMs));
    EXPECT_FALSE(cancelledRan);
    EXPECT_FALSE(orphanRan);
}
