#pragma once

// Benchmarks that measure whole programs run each one as a child process driven by one command a
// line on stdin and answering one line on stdout, so that each program's figures are its own.
// Both ends are here: the child's loop and reports, and the parent's handle on a child.
#include "core/async/detached.h"
#include "core/database/app_database.h"
#include "shared/utils/logger.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

#include <unistd.h>

namespace bench_support {

// --- The child ---------------------------------------------------------------------------------

// Answers are marked, as a profiler running the child may print on the same channel.
inline void say(const QByteArray &line) {
    std::fputs(("> " + line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// Kilobytes of resident memory now and at the peak since the last reset, from the kernel.
inline std::pair<qint64, qint64> residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 now = 0, peak = 0;
    if (!status.open(QIODevice::ReadOnly)) return {0, 0};
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) now = line.mid(6).trimmed().split(' ').front().toLongLong();
        if (line.startsWith("VmHWM:")) peak = line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return {now, peak};
}

// Rows of `table` whose id starts with `prefix`, counted in SQLite; -1 when the count fails.
inline QCoro::Task<qint64> storedWithPrefix(AppDatabase &database, QByteArray table, QString prefix) {
    auto job = [table, prefix](DbSession &session) -> DbResult<qint64> {
        auto statement = session.sql().prepare("SELECT COUNT(*) FROM " + table + " WHERE id >= ? AND id < ?");
        if (!statement) return std::unexpected(statement.error());
        statement->bindText(1, prefix);
        statement->bindText(2, prefix + QChar(0xFFFF));
        qint64 rows = statement->next() ? statement->intAt(0) : 0;
        return rows;
    };
    auto counting = database.run(std::move(job));
    auto rows = co_await counting;
    co_return rows ? *rows : -1;
}

using Obey = std::function<QCoro::Task<>(QByteArray)>;

inline QCoro::Task<> obeyInTurn(const Obey &obey, QByteArray line, bool &busy, std::function<void()> next) {
    auto obeying = obey(std::move(line));
    co_await obeying;
    busy = false;
    next();
}

// Runs the event loop, obeying the commands of stdin one a line, each to its end before the next
// is read; ends when stdin does, or when a command quits the application.
inline int obeyLinesFromStdin(const Obey &obey, const QString &who) {
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    bool busy = false;
    std::function<void()> next = [&] {
        const qsizetype end = pending.indexOf('\n');
        if (busy || end < 0) return;
        QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        busy = true;
        auto later = [&next] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), next, Qt::QueuedConnection);
        };
        startDetached(obeyInTurn(obey, std::move(line), busy, later), Logger(who));
    };
    QObject::connect(&input, &QSocketNotifier::activated, QCoreApplication::instance(), [&] {
        char buffer[4096];
        const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (read <= 0) return QCoreApplication::quit();
        pending.append(buffer, read);
        next();
    });
    return QCoreApplication::exec();
}

// --- The parent --------------------------------------------------------------------------------

// A child started as this benchmark's own program with `arguments`. A heap profiler may run it,
// e.g. TARNEL_BENCH_DEVICE_PREFIX="heaptrack -o /tmp/lan" (the child's name is added to the last
// word).
class CommandedProcess {
public:
    CommandedProcess(const QString &name, const QStringList &arguments,
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                     int quitMilliseconds = 20'000)
        : name(name), m_quitMilliseconds(quitMilliseconds) {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList command =
            environment.value(QStringLiteral("TARNEL_BENCH_DEVICE_PREFIX")).split(u' ', Qt::SkipEmptyParts);
        if (!command.isEmpty()) command.last() += u'-' + name;
        command << QCoreApplication::applicationFilePath() << arguments;
        m_process.start(command.takeFirst(), command);
        if (!m_process.waitForStarted()) qFatal("%s did not start", qPrintable(name));
    }
    ~CommandedProcess() {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(m_quitMilliseconds)) m_process.kill();
    }
    CommandedProcess(const CommandedProcess &) = delete;
    CommandedProcess &operator=(const CommandedProcess &) = delete;

    // Sends a command and waits for its answer line.
    QByteArray ask(const QByteArray &command, int milliseconds = 600'000) {
        send(command);
        return answer(milliseconds);
    }
    void send(const QByteArray &command) {
        m_last = command;
        m_process.write(command + '\n');
    }
    QByteArray answer(int milliseconds = 600'000) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            while (!m_process.canReadLine()) {
                if (waited.elapsed() > milliseconds || m_process.state() == QProcess::NotRunning)
                    qFatal("%s did not answer %s", qPrintable(name), m_last.constData());
                m_process.waitForReadyRead(100);
            }
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("> ")) return line.mid(2);
        }
    }
    // Word `index` of the answer to `command`.
    QByteArray word(const QByteArray &command, int index) { return ask(command).split(' ').value(index); }
    // Megabytes resident now and at the peak since the last reset (the child answers "rss").
    std::pair<double, double> resident() {
        const QList<QByteArray> words = ask("rss").split(' ');
        return {words.value(1).toDouble() / 1024.0, words.value(2).toDouble() / 1024.0};
    }
    // Ends the child at once with the given command, waiting up to two minutes.
    void endWith(const QByteArray &command) {
        m_process.write(command + '\n');
        m_process.waitForFinished(120'000);
    }

    QString name;

private:
    QProcess m_process;
    QByteArray m_last;
    int m_quitMilliseconds;
};

// Polls `done` until it holds or `timeout` passes.
inline bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout,
                    std::chrono::milliseconds poll = std::chrono::milliseconds(20)) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (std::chrono::milliseconds(waited.elapsed()) > timeout) return false;
        QThread::msleep(poll.count());
    }
    return true;
}

} // namespace bench_support
