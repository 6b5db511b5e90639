/*
 * Runs moveDatabaseFiles on real files under a temporary root and reads both folders back
 * afterwards. Each test plants short marker texts, so the content shows which file ended up where.
 * The returned location must name the file to open, whether the set was moved, was left alone or
 * could not be copied.
 */
#include "core/database/database_location_migration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A failed assertion here leaves this helper, not the calling test. The file is closed on return,
// so its bytes are on disk before the move starts.
void write(const QString &path, const QByteArray &content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The marker keeps an absent file apart from an empty one.
QByteArray read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class DatabaseLocationMigrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(documents()));
        ASSERT_TRUE(QDir().mkpath(target()));
    }
    QString documents() const { return m_root.filePath(QStringLiteral("Documents")); }
    QString target() const { return m_root.filePath(QStringLiteral("data/Tarnel")); }
    QString oldFile(const char *suffix = "") const { return documents() + "/tarnel.sqlite" + suffix; }
    QString newFile(const char *suffix = "") const { return target() + "/tarnel.sqlite" + suffix; }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(DatabaseLocationMigrationTest, MovesTheFileWithTheCompanionsThatExist) {
    write(oldFile(), "main");
    write(oldFile("-wal"), "wal");
    const DatabaseLocation location = moveDatabaseFiles(documents(), target());
    EXPECT_EQ(location.filePath, newFile());
    EXPECT_TRUE(location.warning.isEmpty());
    EXPECT_EQ(read(newFile()), "main");
    EXPECT_EQ(read(newFile("-wal")), "wal");
    EXPECT_FALSE(QFileInfo::exists(newFile("-shm")));
    EXPECT_FALSE(QFileInfo::exists(oldFile()) || QFileInfo::exists(oldFile("-wal")));
    // Two files are the main one and "-wal"; a leftover temporary copy would make it three.
    EXPECT_EQ(QDir(target()).entryList(QDir::Files).size(), 2);
}

TEST_F(DatabaseLocationMigrationTest, LeavesEverythingAloneWhenThereIsNothingToMove) {
    // With a file in both places the new one is opened and neither is overwritten.
    write(oldFile(), "old");
    write(newFile(), "new");
    EXPECT_EQ(moveDatabaseFiles(documents(), target()).filePath, newFile());
    EXPECT_EQ(read(oldFile()), "old");
    EXPECT_EQ(read(newFile()), "new");

    // Source and target may be the same folder.
    EXPECT_EQ(moveDatabaseFiles(documents(), documents()).filePath, oldFile());
    EXPECT_EQ(read(oldFile()), "old");

    // With no file anywhere the new path is returned, but nothing is created there.
    QFile::remove(oldFile());
    QFile::remove(newFile());
    EXPECT_EQ(moveDatabaseFiles(documents(), target()).filePath, newFile());
    EXPECT_FALSE(QFileInfo::exists(newFile()));
}

TEST_F(DatabaseLocationMigrationTest, AFailedCopyKeepsTheOldSetAndOpensItThere) {
    write(oldFile(), "main");
    write(oldFile("-wal"), "wal");
    write(oldFile("-shm"), "shm");
    // Something in the way of the "-shm" copy that cannot be removed.
    ASSERT_TRUE(QDir().mkpath(newFile("-shm.moving") + "/blocked"));

    const DatabaseLocation location = moveDatabaseFiles(documents(), target());
    EXPECT_EQ(location.filePath, oldFile());
    EXPECT_FALSE(location.warning.isEmpty());
    EXPECT_EQ(read(oldFile()), "main");
    EXPECT_EQ(read(oldFile("-wal")), "wal");
    EXPECT_EQ(read(oldFile("-shm")), "shm");
    // The blocking folder is not counted by QDir::Files, so this checks that no copied file stays
    // behind.
    EXPECT_TRUE(QDir(target()).entryList(QDir::Files).isEmpty());

    // The next start tries again.
    ASSERT_TRUE(QDir(newFile("-shm.moving")).removeRecursively());
    EXPECT_EQ(moveDatabaseFiles(documents(), target()).filePath, newFile());
    EXPECT_EQ(read(newFile("-shm")), "shm");
}
