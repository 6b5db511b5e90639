// End-to-end sync scenarios: the stand-in server and two app cores, each core a process of its own
// with its own database file, home, private session bus and unlocked keyring, all on loopback.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The processes answer in real time, and a loaded machine may need seconds for what takes
// milliseconds alone: the bound only keeps a fault from hanging the run.
constexpr int kPollLimitMs = 120'000;

// Asks `done` again, with short growing pauses, until it holds or the bound passes.
bool pollUntil(const std::function<bool()> &done, int limitMs = kPollLimitMs) {
    // The condition is asked before the deadline is looked at, so it gets at least one try even
    // with a limit of zero, and a change during the last pause is still seen. Pauses run 1, 2, 4,
    // 8, 16, 32 and then 50 ms.
    QDeadlineTimer deadline(limitMs);
    for (unsigned long pause = 1;; pause = std::min(pause * 2, 50UL)) {
        if (done()) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(pause);
    }
}

// A child process that answers one line per command line.
class Child {
public:
    // A program that cannot be started is reported by the first readLine(), which finds the
    // process not running. Separate channels keep stderr out of the answer lines, so that
    // readLine() can quote it in a failure.
    Child(const QString &program, const QStringList &arguments) {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        m_process.start();
        m_process.waitForStarted(10'000);
    }
    // Closing the write channel is the request to stop: a node reads end of input and leaves its
    // event loop. Only a child that ignores this for five seconds is killed.
    ~Child() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5'000)) {
            m_process.kill();
            m_process.waitForFinished(5'000);
        }
    }

    // Gives the next line without its line end, or an empty string after recording a failure, so a
    // caller's comparison fails as well instead of hanging. Trimming also drops a trailing space:
    // an answer of "ok " is read as "ok".
    QString readLine(int timeoutMs = kPollLimitMs) {
        QDeadlineTimer deadline(timeoutMs);
        while (!m_process.canReadLine()) {
            // Looked at only when no whole line is buffered, so the last line of a child that has
            // already exited is still returned. The wait below goes in slices of 100 ms so that a
            // death is noticed long before the full timeout.
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
                ADD_FAILURE() << "no answer from " << m_process.program().toStdString() << ": "
                              << m_process.readAllStandardError().toStdString();
                return {};
            }
            m_process.waitForReadyRead(100);
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Commands and answers go strictly in turn. A command whose answer was left unread would hand
    // that line to the next command, and every later answer would be off by one.
    QString ask(const QString &command) {
        m_process.write(command.toUtf8() + '\n');
        // No event loop runs in this process while a test body executes, so the bytes have to be
        // pushed out by an explicit wait.
        m_process.waitForBytesWritten(5'000);
        return readLine();
    }

private:
    QProcess m_process;
};

class Node {
public:
    // The launcher gets the word "keyring", then the node program with arguments that it reads by
    // position. The authority's file is appended only when given, because the node takes the mere
    // presence of a fourth argument as a file to open. Construction returns once the node has said
    // "ready" and can take commands.
    Node(const QString &database, const QString &api, const QString &push, const QString &ca = {})
        : m_child(QStringLiteral(TARNEL_PRIVATE_BUS),
                  QStringList{"keyring", QStringLiteral(TARNEL_SYNC_NODE), database, api, push} +
                      (ca.isEmpty() ? QStringList() : QStringList{ca})) {
        EXPECT_EQ(m_child.readLine(), QStringLiteral("ready"));
    }
    QString ask(const QString &command) { return m_child.ask(command); }
    // Compares just the first two characters, so "ok" and "ok VALUE" both pass. A mismatch is
    // recorded with the command and the test goes on.
    void ok(const QString &command) {
        EXPECT_EQ(ask(command).left(2), QStringLiteral("ok")) << command.toStdString();
    }
    // Each call is a fresh round trip, so two values read one after the other may come from
    // different moments. From "attempts=3 error=" the name "attempts" gives 3; a name without a
    // number behind it gives -1, which no flag or counter takes by itself.
    int stateValue(const QString &name) {
        const QString state = ask(QStringLiteral("state"));
        const auto match = QRegularExpression(name + QStringLiteral("=(-?\\d+)")).match(state);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    // Polls until `name` reaches `value`; the cores' own timers are on their manual clocks.
    bool waitFor(const QString &name, int value) {
        // Needs the exact value at the moment of a poll. A counter that may step past the value
        // between two polls has to be compared with > or >= instead, as syncAfterEdit() does.
        return pollUntil([&] { return stateValue(name) == value; });
    }
    bool waitForTitle(const QString &id, const QString &title) {
        return pollUntil([&] { return ask(QStringLiteral("get ") + id) == QStringLiteral("ok ") + title; });
    }
    bool waitForPageTitle(const QString &id, const QString &title) {
        // The answer is "ok LENGTH DIGEST TITLE", so the title is matched as the end of the line,
        // with the space before it.
        return pollUntil([&] { return ask(QStringLiteral("page ") + id).endsWith(u' ' + title); });
    }
    // Returns all that follows "name=" up to the end of the line, so it suits only the last field
    // of the state line, "error", whose text may itself contain spaces.
    QString stateText(const QString &name) {
        const QString state = ask(QStringLiteral("state"));
        return state.mid(state.indexOf(name + u'=') + name.size() + 1);
    }
    // Lets the queue batch and the debounce pass, then waits for a finished run.
    void syncAfterEdit() {
        // Read before the clock moves, so that a run finishing right after the first advance
        // already counts as new.
        const int before = stateValue(QStringLiteral("completed"));
        ok(QStringLiteral("advance 300"));
        // Each poll moves the clock another 500 ms, so a debounce that starts late, after the
        // queue was written in real time, still runs out. All three conditions are needed: a run
        // has ended since the edit, none is under way, and nothing is left to send. How far the
        // clock has moved afterwards depends on the number of polls, so no scenario may count on
        // it.
        const bool sent = pollUntil([&] {
            ok(QStringLiteral("advance 500"));
            return stateValue(QStringLiteral("completed")) > before &&
                   stateValue(QStringLiteral("syncing")) == 0 &&
                   ask(QStringLiteral("queue")) == QStringLiteral("ok 0");
        });
        if (!sent) ADD_FAILURE() << "no run sent the queue";
    }

private:
    Child m_child;
};

class SyncEndToEnd : public ::testing::Test {
protected:
    // The server's first line carries two ports, the API's and then the push channel's. Both
    // addresses are built from it, which is why this has to run before startNodes(). With
    // certificate arguments the schemes change to https and wss.
    void startServer(const QStringList &tls = {}) {
        m_server =
            std::make_unique<Child>(QStringLiteral(TARNEL_SYNC_SERVER),
                                    QStringList{m_dir.filePath("server.sqlite"), "0", "0", "3600000"} + tls);
        const QStringList ports = m_server->readLine().split(u' ');
        ASSERT_EQ(ports.size(), 2);
        const QString http = tls.isEmpty() ? "http" : "https", ws = tls.isEmpty() ? "ws" : "wss";
        m_api = QStringLiteral("%1://127.0.0.1:%2/api/v1").arg(http, ports[0]);
        m_push = QStringLiteral("%1://127.0.0.1:%2").arg(ws, ports[1]);
    }
    void startNodes(const QString &ca = {}) {
        a = std::make_unique<Node>(m_dir.filePath("a.sqlite"), m_api, m_push, ca);
        b = std::make_unique<Node>(m_dir.filePath("b.sqlite"), m_api, m_push, ca);
    }
    // The account must exist before the second device can log in to it, hence the order. The waits
    // at the end let a scenario begin with both cores connected and idle, so counters read
    // afterwards are not moved by the first runs.
    void signIn() {
        a->ok("register ada@example.org Ada correct-horse");
        b->ok("login ada@example.org correct-horse");
        a->ok("init");
        b->ok("init");
        ASSERT_TRUE(a->waitFor("connected", 1));
        ASSERT_TRUE(b->waitFor("connected", 1));
        ASSERT_TRUE(a->waitFor("syncing", 0));
        ASSERT_TRUE(b->waitFor("syncing", 0));
    }
    QString server(const QString &command) { return m_server->ask(command); }
    int serverCount(const QString &name) {
        const auto match =
            QRegularExpression(name + QStringLiteral("=(\\d+)")).match(server(QStringLiteral("stats")));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }

    // Declared first and so destroyed last: the nodes stop before the server, and the directory
    // with the database files goes only when no child uses it any more.
    QTemporaryDir m_dir;
    std::unique_ptr<Child> m_server;
    QString m_api;
    QString m_push;
    std::unique_ptr<Node> a;
    std::unique_ptr<Node> b;
};

TEST_F(SyncEndToEnd, RegisterAndLogIn) {
    startServer();
    startNodes();
    // The account does not exist yet, so the login must fail and leave no token behind. The same
    // node then logs in through signIn(), which shows that the failed try does no lasting harm.
    EXPECT_EQ(b->ask("login ada@example.org correct-horse").left(5), QStringLiteral("error"));
    EXPECT_EQ(b->ask("stored access_token"), QStringLiteral("ok -"));
    signIn();
    EXPECT_EQ(a->ask("stored access_token"), QStringLiteral("ok set"));
    EXPECT_EQ(b->ask("stored refresh_token"), QStringLiteral("ok set"));
    EXPECT_EQ(b->stateValue("account"), 1);
}

TEST_F(SyncEndToEnd, EditReachesTheOtherDeviceThroughThePushChannel) {
    startServer();
    startNodes();
    signIn();
    a->ok("put run 1 0 Morning run");
    a->syncAfterEdit();
    // The second device is neither told to sync nor given any time on its clock, so the title can
    // arrive only through what the server pushes.
    EXPECT_TRUE(b->waitForTitle("run", "Morning run"));
    // Passes the queue's batch delay on the receiving side: an item that came from the server must
    // not be queued to be sent back.
    b->ok("advance 300");
    EXPECT_EQ(b->ask("queue"), QStringLiteral("ok 0"));
}

TEST_F(SyncEndToEnd, OfflineEditsOnBothSidesConverge) {
    startServer();
    startNodes();
    signIn();
    a->ok("put shared 1 0 Base");
    a->syncAfterEdit();
    ASSERT_TRUE(b->waitForTitle("shared", "Base"));
    server("down");
    a->ok("put shared 2 60 From A");
    a->ok("put onlyA 1 0 A's own");
    // Both sides write version 2 of the same item, so the version cannot decide. The update times
    // are 10:01:00 on the first device and 10:02:00 here, and the later one is expected to win on
    // both.
    b->ok("put shared 2 120 From B");
    b->ok("put onlyB 1 0 B's own");
    server("up");
    a->syncAfterEdit();
    b->syncAfterEdit();
    // The first device ran before the second had sent its edits, so it needs one more run to fetch
    // them. The command answers when that run has ended.
    a->ok("sync");
    for (Node *node : {a.get(), b.get()}) {
        EXPECT_EQ(node->ask("get shared"), QStringLiteral("ok From B"));
        EXPECT_EQ(node->ask("get onlyA"), QStringLiteral("ok A's own"));
        EXPECT_EQ(node->ask("get onlyB"), QStringLiteral("ok B's own"));
    }
}

TEST_F(SyncEndToEnd, EditDuringARunIsSentByTheNextRun) {
    startServer();
    startNodes();
    signIn();
    a->ok("put x 1 0 First");
    a->ok("advance 300");
    ASSERT_TRUE(a->waitFor("syncing", 0));
    // Holds the server's answers back in real time, so that the commands below reach the node
    // while its run is still waiting.
    server("delay 700");
    const int calls = serverCount("syncCalls");
    // Unlike "sync", this answers without waiting for the run, which lets the second edit fall
    // inside it.
    a->ok("sync-bg");
    // Within the same second as the run's start, while the server is still answering.
    a->ok("put x 2 1 Second");
    a->ok("advance 300");
    ASSERT_TRUE(a->waitFor("syncing", 0));
    server("delay 0");
    EXPECT_TRUE(a->waitFor("syncing", 0));
    // One call belongs to the run in the background and at least one more to the edit made during
    // it: from 3, the count has to reach 5 or more.
    ASSERT_TRUE(pollUntil([&] { return serverCount("syncCalls") >= calls + 2; }));
    ASSERT_TRUE(a->waitFor("syncing", 0));
    EXPECT_EQ(a->ask("queue"), QStringLiteral("ok 0"));
    b->ok("sync force");
    EXPECT_EQ(b->ask("get x"), QStringLiteral("ok Second"));
}

// The largest picture a page takes, twelve times: the whole account comes in one answer of about
// 85 MB, far over what a reply or a push could once be.
TEST_F(SyncEndToEnd, NewDeviceReceivesEveryPageWithItsPictureAndItsEditGoesBack) {
    constexpr int kPages = 12;
    constexpr int kPictureBytes = 5 * 1024 * 1024;
    startServer();
    startNodes();
    // Only the first device signs in here. The second follows after all pages are on the server,
    // so that its very first sync has to bring them all.
    a->ok("register ada@example.org Ada correct-horse");
    a->ok("init");
    ASSERT_TRUE(a->waitFor("connected", 1));
    ASSERT_TRUE(a->waitFor("syncing", 0));
    for (int i = 0; i < kPages; ++i)
        a->ok(QStringLiteral("put-page page-%1 %2 Page %1").arg(i).arg(kPictureBytes));
    a->syncAfterEdit();
    ASSERT_EQ(a->stateValue("failed"), 0) << a->stateText("error").toStdString();

    b->ok("login ada@example.org correct-horse");
    // The peak of the new device is measured from here (where the system lets it be reset).
    b->ask("reset-peak");
    QElapsedTimer firstSync;
    firstSync.start();
    b->ok("init");
    // Waits for either outcome, so a failed first run ends the wait at once and is reported with
    // its error text below, instead of using up the whole time limit.
    ASSERT_TRUE(pollUntil([&] { return b->stateValue("completed") + b->stateValue("failed") > 0; }));
    const qint64 firstSyncMs = firstSync.elapsed();
    ASSERT_EQ(b->stateValue("failed"), 0) << b->stateText("error").toStdString();
    ASSERT_TRUE(b->waitFor("syncing", 0));
    std::printf("first sync of %d pages with a %d-byte picture each: %lld ms, peak %s KiB\n", kPages,
                kPictureBytes, qint64(firstSyncMs), qPrintable(b->ask("peak").mid(3)));
    for (int i = 0; i < kPages; ++i) {
        const QString page = QStringLiteral("page page-%1").arg(i);
        // "ok LENGTH DIGEST TITLE": the first device holds the page with its whole picture.
        const QString there = a->ask(page);
        // Base64 turns 3 bytes into 4 characters: 5,242,880 bytes become 6,990,508, above the
        // bound of 6,990,506 even without the JSON around them. A missing page answers "ok -",
        // which reads as 0 here, so two missing pages cannot pass as equal.
        ASSERT_GT(there.section(u' ', 1, 1).toLongLong(), kPictureBytes * 4 / 3) << there.toStdString();
        EXPECT_EQ(b->ask(page), there) << i;
    }

    b->ok("retitle-page page-7 Edited on the new device");
    b->syncAfterEdit();
    EXPECT_TRUE(a->waitForPageTitle("page-7", "Edited on the new device"));
    // Fields 1 and 2 are the length and the digest of the content: changing the title must leave
    // the picture as it was on both devices.
    EXPECT_EQ(a->ask("page page-7").section(u' ', 1, 2), b->ask("page page-7").section(u' ', 1, 2));
    EXPECT_EQ(a->stateValue("failed"), 0) << a->stateText("error").toStdString();
    EXPECT_EQ(a->stateValue("connected"), 1);
}

TEST_F(SyncEndToEnd, ExpiredTokenIsRefreshedOnceAndTheRunCompletes) {
    startServer();
    startNodes();
    signIn();
    // Taken after signing in and before the token expires, so the comparisons below cover only the
    // edit's run.
    const int refreshes = serverCount("refreshCalls");
    const int failed = a->stateValue("failed");
    server("expire");
    a->ok("put t 1 0 Token");
    a->syncAfterEdit();
    EXPECT_EQ(serverCount("refreshCalls"), refreshes + 1);
    EXPECT_EQ(a->stateValue("failed"), failed);
    EXPECT_EQ(a->stateValue("account"), 1);
}

TEST_F(SyncEndToEnd, SecondUnauthorizedAnswerSignsOutAndWipesTheStore) {
    startServer();
    startNodes();
    signIn();
    // Set before the token expires, so that it is already in force when the run asks for a new
    // token and the renewed one is refused too.
    server("ttl -1");
    server("expire");
    // Answers "ok" however the run ends, so the outcome is read from the state and from the store.
    a->ok("sync force");
    EXPECT_EQ(a->stateValue("account"), 0);
    EXPECT_EQ(a->stateValue("connected"), 0);
    for (const char *key : {"access_token", "refresh_token", "user_id", "device_id", "last_sync_at"})
        EXPECT_EQ(a->ask(QStringLiteral("stored ") + key), QStringLiteral("ok -")) << key;
    // Signing out concerns the one device; the other keeps its account.
    EXPECT_EQ(b->stateValue("account"), 1);
}

TEST_F(SyncEndToEnd, ServerDownBacksOffOnTheClock) {
    startServer();
    startNodes();
    signIn();
    server("down");
    ASSERT_TRUE(a->waitFor("attempts", 1));
    ASSERT_TRUE(a->waitFor("connected", 0));
    // The delay doubles from 2 seconds up to 256 seconds. The repeated last value checks that it
    // stays there.
    const int delaysMs[] = {2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 256000};
    int attempt = 1;
    for (int delay : delaysMs) {
        // Stops one millisecond short and then takes the last one, which pins the retry to its
        // exact time: at 1999 ms the count is still 1, at 2000 ms it goes to 2. The attempt itself
        // fails in real time, so the wait must come before the next delay is measured.
        a->ok(QStringLiteral("advance %1").arg(delay - 1));
        EXPECT_EQ(a->stateValue("attempts"), attempt) << "before " << delay;
        a->ok("advance 1");
        ASSERT_TRUE(a->waitFor("attempts", attempt + 1)) << "after " << delay;
        ++attempt;
    }
    server("up");
    // The delay is at its limit by now, so this is the time that brings the next attempt; its
    // success also sets the count back to zero.
    a->ok("advance 256000");
    EXPECT_TRUE(a->waitFor("connected", 1));
    EXPECT_TRUE(a->waitFor("attempts", 0));
}

TEST_F(SyncEndToEnd, OverHttpsAndWssWithTheTestsOwnAuthority) {
    const QString dir = m_dir.path();
    // Runs in the test's directory, so the plain file names in the arguments land there and vanish
    // with it. The openssl program has to be on the search path.
    const auto openssl = [&](const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(dir);
        process.start(QStringLiteral("openssl"), arguments);
        process.waitForFinished(60'000);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days",
             "2", "-subj", "/CN=Tarnel test authority"});
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
             "/CN=localhost"});
    QFile extensions(m_dir.filePath("server.ext"));
    ASSERT_TRUE(extensions.open(QIODevice::WriteOnly));
    extensions.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    extensions.close();
    openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
             "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});

    startServer({m_dir.filePath("server.pem"), m_dir.filePath("server.key")});
    ASSERT_TRUE(m_api.startsWith("https://"));
    startNodes(m_dir.filePath("ca.pem"));
    signIn();
    a->ok("put secure 1 0 Over TLS");
    a->syncAfterEdit();
    EXPECT_TRUE(b->waitForTitle("secure", "Over TLS"));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
