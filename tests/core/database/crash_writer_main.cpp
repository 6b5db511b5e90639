// Writes batches of activities into the database file given as the first argument and prints
// each batch's number once the batch has committed, until it is killed.

#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>

#include <cstdio>

namespace {

// The crash test counts rows per batch against its own constant and a literal 25 in its SQL, so a
// change here has to be made there too.
constexpr int kRowsPerBatch = 25;

ActivityModel row(int batch, int index) {
    ActivityModel model;
    // The crash test groups rows by the text up to the hyphen and searches by it, so batch 300000
    // must give ids such as b300000-7.
    model.id = QStringLiteral("b%1-%2").arg(batch).arg(index);
    model.title = QStringLiteral("Batch %1 row %2").arg(batch).arg(index);
    model.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    model.updatedAt = QDateTime::currentDateTime();
    model.tagIds = {QStringLiteral("t%1").arg(index)};
    return model;
}

QCoro::Task<> writeBatches(AppDatabase &database, int firstBatch) {
    for (int batch = firstBatch;; ++batch) {
        QList<ActivityModel> rows;
        for (int i = 0; i < kRowsPerBatch; ++i)
            rows.append(row(batch, i));
        // The number is printed only after this await has reported success, so a printed number
        // stands for a committed batch.
        auto written = co_await database.activitiesDao().putAllActivities(std::move(rows));
        if (!written) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(written.error().message));
            QCoreApplication::exit(1);
            co_return;
        }
        std::printf("%d\n", batch);
        // Output to a pipe is held in a buffer, and a kill would discard numbers still waiting
        // there.
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3) return 2;
    AppDatabase database(QString::fromLocal8Bit(argv[1]));
    auto writing = writeBatches(database, std::atoi(argv[2]));
    return application.exec();
}
