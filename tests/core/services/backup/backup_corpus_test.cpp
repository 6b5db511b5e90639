#include "core/clock/manual_clock.h"
#include "core/services/backup/backup_fuzz_check.h"
#include "core/services/backup/backup_service.h"
#include "core/services/backup/backup_test_support.h"
#include "shared/utils/logger.h"
#include "support/fake_file_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using database_test::await;

namespace {

// Replays the backup import fuzzer's seed corpus (valid version 1 and 2 files, truncated,
// malformed and ill-typed ones, and every input that once found a fault) against a real store:
// no input crashes, and a rejected file leaves the stored data exactly as it was.
TEST(BackupCorpusTest, EveryInputReadsSafelyAndARejectedOneChangesNothing) {
    const QDir corpus(QStringLiteral(QT_TESTCASE_SOURCEDIR "/core/services/backup/backup_corpus"));
    const QStringList names = corpus.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty()) << corpus.path().toStdString();

    auto previousSink = Logger::installSink([](const QString &) {});
    QTemporaryDir dir;
    AppDatabase database(dir.filePath("t.sqlite"));
    ManualClock clock;
    FakeFileDialogs dialogs;
    BackupService service(database, dialogs, clock);
    backup_test::seed(database);
    auto snapshot = [&] { return BackupCodec::encode(*await(service.buildBackup()), clock.now()); };
    const QByteArray seeded = snapshot();

    int accepted = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(checkBackupDecode(bytes), std::string());

        const QByteArray before = snapshot();
        const BackupResult result = await(service.importBytes(bytes));
        if (result.success) {
            ++accepted;
            EXPECT_TRUE(name.startsWith("valid_"));
            // Back to the seeded store, so the next rejected file has something to lose.
            ASSERT_TRUE(await(service.restore(*BackupCodec::decode(seeded, clock.now()))));
        } else {
            EXPECT_FALSE(name.startsWith("valid_"));
            EXPECT_TRUE(result.failure.has_value());
            EXPECT_EQ(snapshot(), before);
        }
    }
    EXPECT_GE(accepted, 2);
    Logger::installSink(previousSink);
}

} // namespace
