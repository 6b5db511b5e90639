// Starting the program again while it runs, as a second click on its launcher does: the program
// as it ships (the runner and App), each start a process of its own on one home and one session
// bus, watched through the window manager.
#include "journey_home.h"
#include "platform/dbus_single_instance.h"
#include "support/hang_guard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Only guards against a hang: a debug build on a loaded machine starts slowly.
constexpr auto kLimit = std::chrono::seconds(90);

bool eventually(const std::function<bool()> &condition, std::chrono::milliseconds limit = kLimit) {
    return QTest::qWaitFor(condition, int(limit.count()));
}

QString xprop(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral("xprop"), arguments);
    if (!process.waitForFinished(10'000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<quint64> windowIds(const QString &said) {
    QList<quint64> ids;
    const qsizetype list = said.indexOf(u'#');
    if (list < 0) return ids;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = id.globalMatch(said.mid(list)); match.hasNext();) {
        if (const quint64 window = match.next().captured().toULongLong(nullptr, 16); window != 0)
            ids << window;
    }
    return ids;
}

// What the window manager manages, bottom to top, and which of it has the focus.
QList<quint64> managedWindows() {
    return windowIds(xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
}
quint64 activeWindow() {
    return windowIds(xprop({QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")})).value(0);
}
qint64 processOf(quint64 window) {
    static const QRegularExpression pid(QStringLiteral("= (\\d+)"));
    return pid.match(xprop({QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_PID")}))
        .captured(1)
        .toLongLong();
}

// Every window of the program's processes, whichever start made them.
QList<quint64> programWindows() {
    QList<quint64> found;
    for (const quint64 window : managedWindows())
        if (processOf(window) != QCoreApplication::applicationPid()) found << window;
    return found;
}

// The active window as the window manager announces it, and when each first became active.
class ActiveWindowSpy {
public:
    ActiveWindowSpy() {
        QObject::connect(&m_xprop, &QProcess::readyReadStandardOutput, &m_xprop, [this] {
            while (m_xprop.canReadLine()) {
                m_current = windowIds(QString::fromUtf8(m_xprop.readLine())).value(0);
                if (m_clock.isValid() && !m_since.contains(m_current))
                    m_since.insert(m_current, m_clock.elapsed());
            }
        });
        m_xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-spy"),
                                                QStringLiteral("_NET_ACTIVE_WINDOW")});
    }
    ~ActiveWindowSpy() {
        m_xprop.kill();
        m_xprop.waitForFinished();
    }

    quint64 current() const { return m_current; }
    void startClock() { m_clock.start(); }
    // Milliseconds from the clock's start until `window` became active; -1 when it has not.
    qint64 msUntil(quint64 window) const { return m_since.value(window, -1); }

private:
    QProcess m_xprop;
    QElapsedTimer m_clock;
    quint64 m_current = 0;
    QHash<quint64, qint64> m_since;
};

// The program as it ships, started over a journey's home.
class Program {
public:
    explicit Program(const JourneyHome &home) {
        m_process.setProcessEnvironment(home.environment());
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    ~Program() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished();
    }

    void start() { m_process.start(QStringLiteral(TARNEL_PROGRAM), {}); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }

    // Its window once the window manager manages it, else 0.
    quint64 window() const {
        for (const quint64 window : managedWindows())
            if (processOf(window) == pid()) return window;
        return 0;
    }
    bool holdsOpen(const QString &file) const {
        const QString wanted = QFileInfo(file).canonicalFilePath();
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid()));
        for (const QFileInfo &descriptor :
             descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (descriptor.symLinkTarget() == wanted) return true;
        return false;
    }
    // The exit status when it ended by itself with one, else -1.
    int endedWith() {
        if (!eventually([this] { return !isRunning(); })) return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    // Ended as a logout ends it.
    int terminated() {
        ::kill(pid_t(pid()), SIGTERM);
        return endedWith();
    }
    void killHard() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// What happens in a folder while it is watched: "<what> <name>" for every open, creation,
// removal and rename.
class FolderWatch {
public:
    explicit FolderWatch(const QString &folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                          IN_OPEN | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FolderWatch() { ::close(m_fd); }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    QStringList seen() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                const QString name = event->len ? QString::fromLocal8Bit(event->name) : QStringLiteral(".");
                const char *what = event->mask & IN_OPEN     ? "open"
                                   : event->mask & IN_CREATE ? "create"
                                   : event->mask & IN_DELETE ? "delete"
                                                             : "rename";
                m_seen << QString::fromLatin1(what) + u' ' + name;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_seen;
    }

private:
    int m_fd;
    QStringList m_seen;
};

// Before, the second start opened the same file and showed a second window, each with its own
// stale copy of the rows.
TEST(Journeys, ASecondStartBringsTheFirstWindowToTheFrontAndEnds) {
    JourneyHome home;
    const QString folder = QFileInfo(home.databasePath()).absolutePath();
    Program first(home);
    first.start();
    // Up, with its window focused as start-up focuses it.
    ASSERT_TRUE(eventually([&] {
        return first.window() != 0 && activeWindow() == first.window() &&
               first.holdsOpen(home.databasePath());
    })) << "the first start did not come up";
    const quint64 firstWindow = first.window();

    // The user turns to another window and works in it, as they would before clicking the
    // launcher again. A new window does not take the focus from the program's own by itself.
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("Elsewhere"));
    elsewhere.resize(400, 300);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere, test_support::kHangGuardMs));
    const QString elsewhereId = QString::number(elsewhere.winId());
    const auto elsewhereInFront = [&] {
        const QList<quint64> stack = managedWindows();
        return activeWindow() == elsewhere.winId() && !stack.isEmpty() && stack.last() == elsewhere.winId();
    };
    // The window manager may not manage the new window yet, and on a loaded machine the program's
    // own focus request from its start may come late: the user's turn counts once it has held.
    ASSERT_TRUE(eventually([&] {
        if (!elsewhereInFront()) {
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), elsewhereId});
            if (!eventually(elsewhereInFront, std::chrono::seconds(5))) return false;
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QStringLiteral("--window"), elsewhereId,
                               QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("click"),
                               QStringLiteral("1")});
        }
        QTest::qWait(1000);
        return elsewhereInFront();
    })) << "the other window did not stay in front";

    const QStringList filesBefore = QDir(folder).entryList(QDir::Files);
    FolderWatch watch(folder);
    // The window manager says at once when the focus moves; the time is read as it says so.
    ActiveWindowSpy spy;
    ASSERT_TRUE(eventually([&] { return spy.current() == elsewhere.winId(); }));
    Program second(home);
    spy.startClock();
    second.start();
    EXPECT_TRUE(eventually([&] {
        const QList<quint64> stack = managedWindows();
        return spy.current() == firstWindow && !stack.isEmpty() && stack.last() == firstWindow;
    })) << "the first window is not the active one on top";
    std::fprintf(stderr, "journey: the first window was in front %lld ms after the second start\n",
                 static_cast<long long>(spy.msUntil(firstWindow)));
    EXPECT_EQ(second.endedWith(), 0) << "the second start did not end by itself with status 0";
    // It looked at the lock and nothing else: the data file was never opened, nothing was made.
    EXPECT_EQ(watch.seen()
                  .filter(QRegularExpression(QStringLiteral("^(?!open tarnel\\.sqlite\\.lock$)")))
                  .join(QStringLiteral(", "))
                  .toStdString(),
              "");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).join(QStringLiteral(", ")).toStdString(),
              filesBefore.join(QStringLiteral(", ")).toStdString());
    EXPECT_EQ(programWindows(), QList<quint64>{firstWindow});
    EXPECT_TRUE(first.isRunning());

    // Minimised, the first window comes back as well.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QStringLiteral("--sync"),
                                                  QString::number(firstWindow)});
    ASSERT_TRUE(eventually([&] { return activeWindow() != firstWindow; }));
    Program again(home);
    again.start();
    EXPECT_TRUE(eventually([&] {
        const QString state =
            xprop({QStringLiteral("-id"), QString::number(firstWindow), QStringLiteral("_NET_WM_STATE")});
        return activeWindow() == firstWindow && !state.contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
    })) << "the minimised window stayed down";
    EXPECT_EQ(again.endedWith(), 0);

    // Killed, the first start leaves its lock behind; the next one opens the file all the same.
    first.killHard();
    ASSERT_TRUE(QFileInfo::exists(DbusSingleInstance::lockFileFor(home.databasePath())));
    Program third(home);
    third.start();
    EXPECT_TRUE(eventually([&] { return third.window() != 0 && third.holdsOpen(home.databasePath()); }))
        << "the start after a killed one did not come up";
    EXPECT_EQ(third.terminated(), 0);
}

TEST(Journeys, TwoStartsAtOnceLeaveOneWindow) {
    JourneyHome home;
    Program one(home);
    Program two(home);
    one.start();
    two.start();
    ASSERT_TRUE(eventually([&] { return !one.isRunning() || !two.isRunning(); })) << "neither start ended";
    Program &ended = one.isRunning() ? two : one;
    Program &running = one.isRunning() ? one : two;
    EXPECT_EQ(ended.endedWith(), 0);
    ASSERT_TRUE(eventually([&] { return running.window() != 0 && running.holdsOpen(home.databasePath()); }))
        << "running " << running.isRunning() << ", window " << running.window() << ", file open "
        << running.holdsOpen(home.databasePath()) << ", ended with "
        << (running.isRunning() ? -2 : running.endedWith());
    EXPECT_EQ(programWindows(), QList<quint64>{running.window()});
    EXPECT_EQ(running.terminated(), 0);
}

} // namespace
