#include "support/rest_activity.h"

#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The loosest limit a screen at rest has: the caret's 10 frames a second and one of anything else.
constexpr double kLoosestScreen = 11;
constexpr auto kSpan = 300ms;

// Calls itself again as soon as it has run, by a zero-delay single shot or a queued call.
class Loop final : public QObject {
public:
    enum class Way { singleShot, queuedCall };
    explicit Loop(Way way) : m_way(way) { next(); }

private:
    void next() {
        if (m_way == Way::singleShot) {
            QTimer::singleShot(0, this, [this] { next(); });
        } else {
            QMetaObject::invokeMethod(
                this, [this] { next(); }, Qt::QueuedConnection);
        }
    }
    Way m_way;
};

// A thread of its own whose timer posts a call to the main thread every millisecond.
class PostingThread final : public QThread {
public:
    explicit PostingThread(QObject *receiver) : m_receiver(receiver) { start(); }
    ~PostingThread() override {
        quit();
        wait();
    }

protected:
    void run() override {
        QTimer timer;
        QObject *receiver = m_receiver;
        connect(&timer, &QTimer::timeout, &timer, [receiver] {
            QMetaObject::invokeMethod(
                receiver, [] {}, Qt::QueuedConnection);
        });
        timer.start(1);
        exec();
    }

private:
    QObject *m_receiver;
};

// A descriptor that is always ready, watched and never served: a socket with a byte never read,
// or the writing end of a pipe.
class ReadyDescriptor final {
public:
    enum class Kind { unreadSocket, writablePipe };
    explicit ReadyDescriptor(Kind kind) {
        if (kind == Kind::unreadSocket) {
            EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds), 0);
            EXPECT_EQ(::write(m_fds[1], "x", 1), 1);
            m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
        } else {
            EXPECT_EQ(::pipe(m_fds), 0);
            m_notifier = std::make_unique<QSocketNotifier>(m_fds[1], QSocketNotifier::Write);
        }
    }
    ~ReadyDescriptor() {
        m_notifier.reset();
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }

private:
    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

// The count of a screen at rest misses no way the main thread is woken: each of these keeps it
// busy past the loosest screen's limit, while with nothing running it keeps to the strictest.
TEST(RestActivityTest, EveryWayTheMainThreadIsWokenCounts) {
    struct Case {
        const char *name;
        std::function<std::shared_ptr<void>(QObject *receiver)> start;
    };
    const Case cases[] = {
        {"a zero-delay single shot loop",
         [](QObject *) { return std::make_shared<Loop>(Loop::Way::singleShot); }},
        {"a queued-call loop", [](QObject *) { return std::make_shared<Loop>(Loop::Way::queuedCall); }},
        {"a socket notifier",
         [](QObject *) { return std::make_shared<ReadyDescriptor>(ReadyDescriptor::Kind::unreadSocket); }},
        {"a file notifier",
         [](QObject *) { return std::make_shared<ReadyDescriptor>(ReadyDescriptor::Kind::writablePipe); }},
        {"a timer on another thread posting to the main thread",
         [](QObject *receiver) { return std::make_shared<PostingThread>(receiver); }},
    };
    QObject receiver;
    const RestActivity::Tally quiet = RestActivity::over(kSpan);
    EXPECT_TRUE(RestActivity::keepsTo(quiet, 1)) << quiet.describe();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<void> running = c.start(&receiver);
        const RestActivity::Tally tally = RestActivity::over(kSpan);
        EXPECT_FALSE(RestActivity::keepsTo(tally, kLoosestScreen)) << tally.describe();
    }
}
