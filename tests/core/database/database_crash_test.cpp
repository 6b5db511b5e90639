/*
 * Kills a separate writer process again and again and inspects the database it leaves behind. The
 * writer prints a batch number only after the commit, so each number read from its output is a
 * promise that the file must keep. All runs share one file and one set of reported numbers, so
 * damage to batches from earlier runs is noticed as well.
 */
#include "core/database/database_test_support.h"

#include <QProcess>
#include <QRandomGenerator>

#include <set>

using namespace database_test;

namespace {
// Must equal the writer's own batch size; the SQL below repeats it as a literal.
constexpr int kRowsPerBatch = 25;
constexpr int kKills = 50;
} // namespace

// A writer killed at random moments loses no batch it reported as written, leaves no batch
// half written, and leaves a sound file.
TEST(DatabaseCrashTest, KilledWritersLoseNoReportedBatch) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tarnel.sqlite"));
    // The fixed seed repeats the same choices in each execution, though where a kill lands still
    // depends on the machine's timing.
    QRandomGenerator random(20260310);
    std::set<int> reported;

    for (int run = 0; run < kKills; ++run) {
        QProcess writer;
        // Each run starts at its own number, run 3 at 300000. With overlapping numbers a new write
        // could replace older rows and cover up their loss.
        writer.start(QStringLiteral(TARNEL_CRASH_WRITER), {path, QString::number(run * 100000)});
        ASSERT_TRUE(writer.waitForStarted());
        // Kill after a random number of reported batches, at a random point of the next one.
        const int batchesBeforeKill = random.bounded(1, 4);
        int seen = 0;
        QByteArray pending;
        while (seen < batchesBeforeKill && writer.state() == QProcess::Running) {
            if (!writer.waitForReadyRead(5000)) break;
            pending += writer.readAllStandardOutput();
            // One read may bring several lines or end inside one; only complete lines are taken
            // and the rest waits in pending.
            while (pending.contains('\n')) {
                const qsizetype end = pending.indexOf('\n');
                reported.insert(pending.left(end).toInt());
                pending.remove(0, end + 1);
                ++seen;
            }
        }
        // A writer that has stopped by itself failed on its own, and its error output then
        // explains why.
        ASSERT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardError().constData();
        QElapsedTimer extra;
        extra.start();
        const qint64 delayMicros = random.bounded(0, 3000);
        // The wait is below 3 milliseconds, too fine for an ordinary sleep, so it spins.
        while (extra.nsecsElapsed() / 1000 < delayMicros) {
        }
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        // Numbers printed between the last read and the kill are promises too and must be
        // collected before the check.
        pending += writer.readAllStandardOutput();
        for (const QByteArray &line : pending.split('\n')) {
            if (!line.isEmpty()) reported.insert(line.toInt());
        }

        RawFile file(path);
        ASSERT_EQ(file.column("PRAGMA integrity_check"), QStringList({"ok"}));
        // For b12-7 the group is b12-. Batches committed but never reported are covered too; a
        // batch missing altogether forms no group, which is why the loop below looks up each
        // reported one.
        const QStringList counts = file.column(
            "SELECT count(*) FROM activities GROUP BY substr(id, 1, instr(id, '-')) HAVING count(*) <> 25");
        EXPECT_TRUE(counts.isEmpty()) << "a batch was written in part";
        for (int batch : reported) {
            // The hyphen before the wildcard keeps batch 1 from also counting the rows of batch
            // 12.
            const QByteArray sql =
                "SELECT count(*) FROM activities WHERE id LIKE 'b" + QByteArray::number(batch) + "-%'";
            ASSERT_EQ(file.column(sql.constData()), QStringList({QString::number(kRowsPerBatch)}))
                << "batch " << batch;
        }
    }
    EXPECT_GE(reported.size(), static_cast<size_t>(kKills));
}
