/*
 * Checks that a database file which cannot be used is refused with the right reason and left
 * exactly as it was, and that sound, empty and missing files open. The tests prepare a file,
 * record its bytes and the names in its folder, try to open it, close again, and only then
 * compare, because closing a connection can also write. Files are prepared with plain file
 * operations, RawFile or SQLite directly, so that the preparation does not depend on the checks
 * under test.
 */
#include "core/database/daos/knowledge_dao.h"
#include "core/database/database_test_support.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <string>

using namespace database_test;

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A failed ASSERT leaves only this helper; the caller goes on with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void overwrite(const QString &path, qsizetype at, const QByteArray &bytes) {
    QByteArray content = bytesOf(path);
    // As many bytes are replaced as are put in, so the file keeps its length when the range lies
    // within it, and the damage cannot pass for truncation.
    content.replace(at, bytes.size(), bytes);
    writeBytes(path, content);
}

// The seed is fixed so that a failing case meets the same bytes again.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

int pageSizeOf(const QString &path) {
    return RawFile(path).column("PRAGMA page_size").value(0).toInt();
}

// Every name in the folder, hidden ones too, as one readable line.
std::string namesIn(const QString &folder) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(QStringLiteral(", "))
        .toStdString();
}

} // namespace

class DatabaseFileCheckTest : public DatabaseTest {
protected:
    // A real file of the current version, several pages long.
    void makeFilledFile() {
        // 120 items of 600 letters give 72000 bytes of text, with the letter changing from item to
        // item. The size check at the end matters because the cases that shorten the file need
        // whole pages to lose.
        QList<KnowledgeItemModel> pages;
        for (int i = 0; i < 120; ++i) {
            pages.append(KnowledgeItemModel{.id = QStringLiteral("page-%1").arg(i),
                                            .title = QStringLiteral("Page %1").arg(i),
                                            .content = QString(600, QChar(u'a' + i % 26)),
                                            .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                                            .updatedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 0))});
        }
        ASSERT_TRUE(await(database().knowledgeDao().putAll(pages)));
        // The database object that wrote the items is replaced, so the open() under test is a
        // fresh attempt and not a call on a connection already in use.
        reopen();
        ASSERT_GT(QFileInfo(filePath()).size(), 20 * pageSizeOf(filePath()));
    }
    QString folder() const { return m_folder.path(); }
};

TEST_F(DatabaseFileCheckTest, AFileThatCannotBeOpenedForWritingIsRefusedWithItsReasonAndLeftAsItWas) {
    // spoil receives both paths, since one case changes the folder and not the file.
    // aboutPermissions marks the cases that must run as an ordinary user, because root is not held
    // back by permission bits.
    struct Case {
        const char *name;
        std::function<void(const QString &file, const QString &folder)> spoil;
        DbOpenProblem problem;
        bool aboutPermissions = false;
    };
    // The offsets follow SQLite's file format: the first 16 bytes identify the file, the page size
    // is at 16, and the schema's own page content begins at 100, after the header. 0x0303 is 771,
    // which is no power of two and so no valid page size.
    const QList<Case> cases{
        {"cut in the middle of a page",
         [](const QString &file, const QString &) {
             QFile spoilt(file);
             // With 50 pages of 4096 bytes, three fifths is 122880, exactly 30 pages; the extra
             // 100 bytes make sure that the cut falls inside a page.
             ASSERT_TRUE(spoilt.resize(spoilt.size() * 3 / 5 + 100));
         },
         DbOpenProblem::truncated},
        {"cut at a page boundary",
         [](const QString &file, const QString &) {
             const qint64 page = pageSizeOf(file);
             QFile spoilt(file);
             // The whole division comes first, so 51 pages become 25 complete ones. No page is
             // torn, and only the page count in the header tells that some are gone.
             ASSERT_TRUE(spoilt.resize(spoilt.size() / page / 2 * page));
         },
         DbOpenProblem::truncated},
        {"cut inside the header",
         [](const QString &file, const QString &) {
             QFile spoilt(file);
             // The header takes 100 bytes, so at 40 the identifying text is intact but the rest is
             // cut off.
             ASSERT_TRUE(spoilt.resize(40));
         },
         DbOpenProblem::truncated},
        {"header overwritten",
         [](const QString &file, const QString &) { overwrite(file, 0, "not a database!!"); },
         DbOpenProblem::damaged},
        {"page size garbled",
         [](const QString &file, const QString &) { overwrite(file, 16, QByteArray("\x03\x03", 2)); },
         DbOpenProblem::damaged},
        {"schema page garbled behind a sound header",
         [](const QString &file, const QString &) { overwrite(file, 100, randomBytes(1000, 7)); },
         DbOpenProblem::damaged},
        {"random bytes",
         [](const QString &file, const QString &) { writeBytes(file, randomBytes(64 * 1024, 3)); },
         DbOpenProblem::damaged},
        {"made by a newer version",
         [](const QString &file, const QString &) {
             ASSERT_TRUE(RawFile(file).execute("PRAGMA user_version = 12"));
         },
         DbOpenProblem::newerVersion},
        {"read-only file",
         [](const QString &file, const QString &) {
             ASSERT_TRUE(QFile(file).setPermissions(QFile::ReadOwner));
         },
         DbOpenProblem::fileNotWritable, true},
        {"read-only folder",
         [](const QString &, const QString &folder) {
             // The file itself stays writable, but SQLite needs to create its journal or log next
             // to it, which this mode forbids.
             ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
         },
         DbOpenProblem::folderNotWritable, true},
        {"unreadable file",
         [](const QString &file, const QString &) {
             ASSERT_TRUE(QFile(file).setPermissions(QFile::WriteOwner));
         },
         DbOpenProblem::unreadable, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log and index must go together with the file, or what one case left would be taken
        // as belonging to the next case's new file.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(filePath() + QLatin1StringView(suffix));
        makeFilledFile();
        c.spoil(filePath(), folder());
        // Taken after the spoiling, so the comparison shows what the refused open did and not what
        // the case did.
        const QByteArray before = bytesOf(filePath());
        const std::string namesBefore = namesIn(folder());
        {
            std::optional<AsOrdinaryUser> user;
            // The switch of user ends with this block, so the permissions below are restored with
            // the rights the test started with.
            if (c.aboutPermissions) user.emplace(QStringList{folder(), filePath()});
            const auto opened = await(database().open());
            ASSERT_FALSE(opened);
            // The error can exist without open details, so they are checked before being read.
            ASSERT_TRUE(opened.error().open);
            EXPECT_EQ(opened.error().open->problem, c.problem) << opened.error().message.toStdString();
            EXPECT_EQ(opened.error().open->filePath, filePath());
            // Every later statement tries again, and is refused the same way.
            EXPECT_FALSE(await(database().setMeta(QStringLiteral("k"), QStringLiteral("v"))));
            // Inside the block on purpose: the database is let go while the user and the
            // permissions are still those of the case, and that must not leave anything behind
            // either.
            reopen();
        }
        ::chmod(QFile::encodeName(folder()).constData(), 0700);
        // Restored for every case, since the bytes have to be readable for the comparison and the
        // next round must be able to remove the file.
        QFile(filePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(bytesOf(filePath()), before);
        // Nothing beside it either: no log, index or journal of the refused open.
        EXPECT_EQ(namesIn(folder()), namesBefore);
    }
}

// The folder the file would lie in is missing, or a folder lies where the file should: the
// refusal makes neither the folder nor anything in it.
TEST_F(DatabaseFileCheckTest, APathThatHoldsNoFileIsRefusedWithoutMakingOne) {
    const QString missing = folder() + QStringLiteral("/gone/tarnel.sqlite");
    const QString occupied = folder() + QStringLiteral("/taken");
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("taken")));
    for (const QString &path : {missing, occupied}) {
        SCOPED_TRACE(path.toStdString());
        const std::string namesBefore = namesIn(folder());
        {
            // The block ends the database's life before the names are compared, so files made
            // while closing would be seen as well.
            AppDatabase refused(path);
            const auto opened = await(refused.open());
            ASSERT_FALSE(opened);
            ASSERT_TRUE(opened.error().open);
            EXPECT_EQ(opened.error().open->problem, DbOpenProblem::unreadable);
        }
        EXPECT_EQ(namesIn(folder()), namesBefore);
        // The folder standing in the file's place must stay empty; listing its parent would not
        // show something made inside it.
        EXPECT_EQ(namesIn(occupied), "");
    }
}

// Its last writes still in the log beside it: a writing connection would fold them into the file
// on its way out. The newer version is only in the log, so the log must be read; with or without
// the shared-memory index a closed program may leave, nothing is added beside the file.
TEST_F(DatabaseFileCheckTest, ANewerFileWithItsLogIsLeftAsItWasLogIncluded) {
    const QString log = filePath() + QStringLiteral("-wal");
    const QString index = filePath() + QStringLiteral("-shm");
    for (const bool keepIndex : {true, false}) {
        SCOPED_TRACE(keepIndex ? "with its index" : "without its index");
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(filePath() + QLatin1StringView(suffix));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(filePath()).constData(), &db), SQLITE_OK);
        // The order decides what lies where. The truncating checkpoint moves the first table into
        // the main file and empties the log; with automatic checkpoints then off, the second table
        // and version 10 stay in the log alone.
        for (const char *sql : {"PRAGMA journal_mode = WAL", "CREATE TABLE older_layout (id TEXT)",
                                "PRAGMA wal_checkpoint(TRUNCATE)", "PRAGMA wal_autocheckpoint = 0",
                                "CREATE TABLE later_layout (id TEXT)", "PRAGMA user_version = 10"}) {
            ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        }
        // Closing the last connection would normally fold the log into the file and delete it, and
        // the test would have nothing left to look at.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
        ASSERT_GT(QFileInfo(log).size(), 0);
        if (!keepIndex) QFile::remove(index);
        // Confirms that the starting state is the intended one: the close above left the index in
        // place, and only the second round removes it.
        ASSERT_EQ(QFileInfo::exists(index), keepIndex);
        const QByteArray file = bytesOf(filePath());
        const QByteArray logged = bytesOf(log);
        const std::string namesBefore = namesIn(folder());

        const auto opened = await(database().open());
        ASSERT_FALSE(opened);
        ASSERT_TRUE(opened.error().open);
        EXPECT_EQ(opened.error().open->problem, DbOpenProblem::newerVersion)
            << opened.error().message.toStdString();
        // The database must be let go before the comparison, because closing is the moment at
        // which the log could be folded in.
        reopen();
        EXPECT_EQ(bytesOf(filePath()), file);
        EXPECT_EQ(bytesOf(log), logged);
        EXPECT_EQ(namesIn(folder()), namesBefore);
    }
}

// The file is read through a URI: a folder name with characters that mean something there is
// still the folder the file lies in.
TEST_F(DatabaseFileCheckTest, AFolderNameWithSpacesSignsAndCyrillicLettersIsReadAsItIs) {
    // In a URI the # begins a fragment, the ? begins parameters, and %20 decodes to a space. Left
    // unescaped, the path would end at the # or name another folder.
    const QString named = folder() + QStringLiteral("/Мои данные #1 ?a=b %20");
    ASSERT_TRUE(QDir().mkpath(named));
    const QString path = named + QStringLiteral("/tarnel.sqlite");
    {
        AppDatabase sound(path);
        EXPECT_TRUE(await(sound.open()));
    }
    // The first open made the file at this very path. Raising its version means that the
    // newerVersion answer below can come only from reading this file.
    ASSERT_TRUE(RawFile(path).execute("PRAGMA user_version = 12"));
    const std::string namesBefore = namesIn(named);
    {
        AppDatabase newer(path);
        const auto opened = await(newer.open());
        ASSERT_FALSE(opened);
        ASSERT_TRUE(opened.error().open);
        EXPECT_EQ(opened.error().open->problem, DbOpenProblem::newerVersion)
            << opened.error().message.toStdString();
    }
    EXPECT_EQ(namesIn(named), namesBefore);
    EXPECT_EQ(namesIn(folder()), "Мои данные #1 ?a=b %20") << "nothing made beside the folder";
}

TEST_F(DatabaseFileCheckTest, SoundEmptyAndMissingFilesOpen) {
    makeFilledFile();
    EXPECT_TRUE(await(database().open()));
    reopen();

    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "missing");
        ASSERT_TRUE(QFile::remove(filePath()));
        // A file of zero bytes is an empty database to SQLite and must not be reported as
        // truncated.
        if (empty) writeBytes(filePath(), {});
        EXPECT_TRUE(await(database().open()));
        reopen();
        // Both rounds must end with a complete new layout at version 9. The versions 10 and 12
        // used in the tests above count as newer only while they exceed this number.
        EXPECT_EQ(RawFile(filePath()).column("PRAGMA user_version"), QStringList({"9"}));
    }
}
