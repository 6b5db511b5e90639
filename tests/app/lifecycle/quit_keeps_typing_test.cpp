// Runs only on a real X server with a window manager (tests/support/x11/with_window_manager.sh):
// the real program, started as a process of its own on a private bus with a keyring, is typed
// into and ended at once, by its close button or by a signal as a logout sends it. Its database
// is then read as the next start reads it.
#include "core/database/app_database.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "core/database/database_test_support.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

constexpr int kHangGuardMs = 180'000;
const QString kTyped = QStringLiteral("Typed a moment before the end.");

QString probe() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tarnel_quit_probe");
}

QString privateBus() {
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .absoluteFilePath(QStringLiteral("../../support/bus/with_private_bus.sh"));
}

// The folder where the program keeps its database, as the XDG data home it is given.
QString databasePath(const QTemporaryDir &dataHome) {
    QDir().mkpath(dataHome.filePath(QStringLiteral("Tarnel")));
    return dataHome.filePath(QStringLiteral("Tarnel/tarnel.sqlite"));
}

void storePage(const QString &path) {
    AppDatabase database(path);
    const KnowledgeItem page({.id = u"p"_qs,
                              .title = u"Notes"_qs,
                              .content = BlockSerializer::serialize(
                                  *EditorDocument::create({TextBlock::create(u"Written before"_qs)})),
                              .createdAt = QDateTime::currentDateTime().addDays(-2),
                              .updatedAt = QDateTime::currentDateTime().addDays(-1),
                              .sortOrder = 0});
    ASSERT_TRUE(database_test::await(database.knowledgeDao().put(KnowledgeItemModel::fromEntity(page))));
    database_test::settle(database);
}

struct Stored {
    QString content;
    bool queuedForSync = false;
};

Stored readBack(const QString &path) {
    AppDatabase database(path);
    Stored stored;
    const auto row = database_test::await(database.knowledgeDao().getById(u"p"_qs));
    if (row && *row) stored.content = (*row)->content;
    const auto queue = database_test::await(database.syncQueueDao().getAll());
    if (queue)
        for (const auto &[key, entry] : *queue)
            if (entry.entityId == u"p") stored.queuedForSync = true;
    database_test::settle(database);
    return stored;
}

class RealWindowQuitKeepsTyping : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs a real X server";
        ASSERT_TRUE(QFileInfo(probe()).isExecutable()) << qPrintable(probe());
    }

    // One start of the program over a database holding the page "p"; answers what the next start
    // finds, or none when the program did not end by itself with status 0.
    std::optional<Stored> runAndReadBack(const QString &mode, int delayMs, int signal = 0) {
        QTemporaryDir dataHome;
        EXPECT_TRUE(dataHome.isValid());
        storePage(databasePath(dataHome));
        const int status = run(dataHome, mode, delayMs, signal);
        EXPECT_EQ(status, 0);
        if (status != 0) return std::nullopt;
        return readBack(databasePath(dataHome));
    }

    // Starts the program and answers its exit status.
    static int run(const QTemporaryDir &dataHome, const QString &mode, int delayMs, int signal) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("/bin/sh"),
                      {privateBus(), QStringLiteral("keyring"), probe(), mode, QString::number(delayMs),
                       dataHome.path(), QStringLiteral("-platform"), QStringLiteral("xcb"),
                       QStringLiteral("-display"), qEnvironmentVariable("DISPLAY")});
        EXPECT_TRUE(process.waitForStarted(kHangGuardMs));
        if (signal != 0) {
            QByteArray said;
            while (!said.contains('\n') && process.waitForReadyRead(kHangGuardMs))
                said += process.readAllStandardOutput();
            const QList<QByteArray> words = said.trimmed().split(' ');
            EXPECT_EQ(words.value(0), "typed") << said.constData();
            const pid_t pid = pid_t(words.value(1).toLongLong());
            if (pid > 0) ::kill(pid, signal);
        }
        EXPECT_TRUE(process.waitForFinished(kHangGuardMs));
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST_F(RealWindowQuitKeepsTyping, TheCloseButtonRightAfterTypingKeepsTheText) {
    for (const int delayMs : {0, 200}) {
        SCOPED_TRACE(delayMs);
        const auto stored = runAndReadBack(QStringLiteral("close"), delayMs);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->content.contains(kTyped)) << qPrintable(stored->content);
        EXPECT_TRUE(stored->queuedForSync) << "the change waits to reach the other devices";
    }
}

TEST_F(RealWindowQuitKeepsTyping, ASignalRightAfterTypingKeepsTheText) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const auto stored = runAndReadBack(QStringLiteral("signal"), 0, signal);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->content.contains(kTyped)) << qPrintable(stored->content);
        EXPECT_TRUE(stored->queuedForSync);
    }
}

} // namespace
