/*
 * Checks how several starts of the program agree on which one holds a data file. The holder is
 * decided by a lock file next to the data, and the bus is used to ask that holder to come to the
 * front. Each test creates starts with start(), lets them claim a path and looks at the answer and
 * at the tokens the holder received. The cases are a hand-over, separate data files, a holder that
 * does not answer and a holder that is quitting.
 */
#include "platform/dbus_single_instance.h"
#include "real_bus.h"
#include "support/platform_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <memory>

using test_support::waitFor;
using Claim = SingleInstance::Claim;

namespace {

// Each start of the program in these tests has a connection of its own to the private bus, as a
// process of its own would.
class RealBusSingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TARNEL_REQUIRE_PRIVATE_BUS("bus");
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override {
        // The instances go first, since each was built on one of the connections closed below.
        // Closing them also frees the names, which count from 0 again in the next test.
        m_starts.clear();
        for (int i = 0; i < m_connections; ++i)
            QDBusConnection::disconnectFromBus(QStringLiteral("tarnel-start-%1").arg(i));
    }

    // One simulated process, with the activation tokens it was brought to the front with, in order
    // of arrival.
    struct Start {
        std::unique_ptr<DbusSingleInstance> instance;
        QStringList broughtToFront;
    };

    // A start on a new connection. The callback keeps a pointer into the Start, so each Start
    // lives on the heap: when the vector grows it moves the pointers, and both the callback and
    // the returned references stay valid.
    Start &start(std::chrono::milliseconds patience = DbusSingleInstance::kPatience) {
        const QString name = QStringLiteral("tarnel-start-%1").arg(m_connections++);
        auto start = std::make_unique<Start>();
        start->instance = std::make_unique<DbusSingleInstance>(
            [fronts = &start->broughtToFront](const QString &token) { fronts->append(token); },
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, name), patience);
        m_starts.push_back(std::move(start));
        return *m_starts.back();
    }

    static PlatformResult<Claim> claim(Start &start, const QString &dataFile) {
        return waitFor<Claim>([&](auto done) { start.instance->claim(dataFile, std::move(done)); });
    }

    // Creates the folder but not the data file, because a claim needs just a place for its lock.
    // Repeated calls with the same folder give the same path.
    QString dataFile(const QString &folder = QStringLiteral("Tarnel")) const {
        QDir().mkpath(m_folder.filePath(folder));
        return m_folder.filePath(folder + QStringLiteral("/tarnel.sqlite"));
    }

    QTemporaryDir m_folder;
    std::vector<std::unique_ptr<Start>> m_starts;
    int m_connections = 0;
};

TEST_F(RealBusSingleInstanceTest, ALaterStartHandsOverAndTheHolderComesToTheFrontWithItsToken) {
    Start &first = start();
    ASSERT_EQ(claim(first, dataFile()), Claim::held);
    EXPECT_TRUE(QFileInfo::exists(DbusSingleInstance::lockFileFor(dataFile())));

    Start &second = start();
    // The second start picks the token up from its environment while claiming, as a program
    // started by a desktop launcher would. It is removed right after, so the third start does not
    // carry it too.
    qputenv("XDG_ACTIVATION_TOKEN", "launcher-token");
    const auto handed = claim(second, dataFile());
    qunsetenv("XDG_ACTIVATION_TOKEN");
    EXPECT_EQ(handed, Claim::handedOver);
    EXPECT_EQ(first.broughtToFront, QStringList{QStringLiteral("launcher-token")});

    // Reached through a link to its folder, the file is the same data.
    ASSERT_TRUE(
        QFile::link(m_folder.filePath(QStringLiteral("Tarnel")), m_folder.filePath(QStringLiteral("link"))));
    Start &third = start();
    // The two paths differ as text, so this works only if links are resolved before the lock and
    // the bus name are derived.
    EXPECT_EQ(claim(third, m_folder.filePath(QStringLiteral("link/tarnel.sqlite"))), Claim::handedOver);
    // The third start had no token, yet the holder was still called to the front.
    EXPECT_EQ(first.broughtToFront.size(), 2);
    EXPECT_TRUE(second.broughtToFront.isEmpty());
}

// The file name is the same in both folders, so the folder has to count in telling the data apart.
TEST_F(RealBusSingleInstanceTest, StartsOnOtherDataFilesDoNotMeet) {
    Start &first = start();
    Start &second = start();
    EXPECT_EQ(claim(first, dataFile(QStringLiteral("one"))), Claim::held);
    EXPECT_EQ(claim(second, dataFile(QStringLiteral("two"))), Claim::held);
    EXPECT_TRUE(first.broughtToFront.isEmpty());
    EXPECT_TRUE(second.broughtToFront.isEmpty());
}

TEST_F(RealBusSingleInstanceTest, AHolderThatNeverAnswersFailsTheClaimAndSaysWhoHoldsTheFile) {
    // Holds the lock but is on no bus this start can reach: another session, or hung at start.
    QLockFile elsewhere(DbusSingleInstance::lockFileFor(dataFile()));
    // The lock is taken by this test process, so the process number expected in the message below
    // is its own.
    ASSERT_TRUE(elsewhere.tryLock(0));

    // The claim has to run out of patience before it fails; 300 ms in place of the default keeps
    // the test short.
    Start &later = start(std::chrono::milliseconds(300));
    const auto refused = claim(later, dataFile());
    ASSERT_FALSE(refused);
    EXPECT_TRUE(
        refused.error().contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())))
        << refused.error().toStdString();
    EXPECT_TRUE(refused.error().contains(DbusSingleInstance::lockFileFor(dataFile())));
}

TEST_F(RealBusSingleInstanceTest, AStartMeetingAHolderThatLeftTheBusWaitsForItsLock) {
    // Has to be the first start of the test, because the connection is fetched by its name below,
    // and number 0 belongs to it.
    Start &quitting = start();
    ASSERT_EQ(claim(quitting, dataFile()), Claim::held);
    // What a holder does once it is quitting: it leaves the bus and ends after its last writes.
    ASSERT_TRUE(QDBusConnection(QStringLiteral("tarnel-start-0"))
                    .unregisterService(
                        DbusSingleInstance::serviceNameFor(DbusSingleInstance::lockFileFor(dataFile()))));

    Start &next = start();
    std::optional<PlatformResult<Claim>> answer;
    // Called directly and not through the claim helper, which would block until an answer came.
    // Here the test needs to see that there is none yet.
    next.instance->claim(dataFile(),
                         [&](PlatformResult<Claim> result) { answer.emplace(std::move(result)); });
    // Expected to time out, so its result is not checked; the next line looks at the answer
    // instead.
    serveUntil([&] { return answer.has_value(); }, 300);
    EXPECT_FALSE(answer) << "handed over to a program on its way out, or gave up on it";

    // Destroying the instance releases its lock, as the end of the process would. The waiting
    // claim then takes it and becomes the holder.
    quitting.instance.reset();
    ASSERT_TRUE(serveUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, Claim::held);
    EXPECT_TRUE(quitting.broughtToFront.isEmpty());
}

} // namespace
