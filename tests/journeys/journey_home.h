#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// The rows of a query on a database file opened read-only, by column name; none when the file
// or the query fails (the failure is printed).
QList<QVariantMap> readRows(const QString &databaseFile, const QString &sql);
QVariant readValue(const QString &databaseFile, const QString &sql);

// A user's home for one journey: a throw-away folder that every start of the program in the
// journey shares, as a real restart shares the user's files. Each start is a process of its own
// (this program again, running one `JourneyScene` test), so a restart tears everything down:
// the process-wide locator, caches and the event loop.
class JourneyHome {
public:
    enum class Data { none, large };

    // `large` puts the journeys' shared data set (10,000 activities, 1,000 pages, imported once
    // per run through the backup import) into the home before the first start.
    explicit JourneyHome(Data data = Data::none);

    QString path() const { return m_folder.path(); }
    QString databasePath() const;
    // What a program started over this home sees: this process's environment with the home's folders.
    QProcessEnvironment environment() const;

    // Starts the program once to restore `backup` through the backup import.
    bool importBackup(const QByteArray &backup) const;

    // Starts the program over this home, runs the scene named `scene` (a test of a fixture
    // derived from `JourneyScene`; scene names are unique) in it and waits
    // for the program to quit; true when every check of the scene passed. Its output is passed on.
    bool start(const QString &scene, const QStringList &environment = {}) const;

    // The rows a query gives, read from the database file opened read-only.
    QList<QVariantMap> rows(const QString &sql) const;
    QVariant value(const QString &sql) const;

    // Where the shared data set lives; made by `prepareLargeData` when missing.
    static QString largeDataFolder();
    static bool prepareLargeData();

private:
    QTemporaryDir m_folder;
};
