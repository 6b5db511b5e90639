/*
 * Splits a key-value store in two: plain keys live in one JSON file, secret keys go to the Secret
 * Service through QtKeychain jobs, and a key that is neither gets an error. A plain operation
 * reads the whole file, writes it back if it changed something, and calls `done` before it
 * returns; a secret one starts a job and calls `done` from its finished signal. Those callbacks
 * hold a weak pointer to m_alive, so a job that ends after the store is destroyed calls nothing.
 * deleteAll() removes the file first, then the secrets one after another.
 */
#include "platform/keychain_secure_store.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Checked before the file is loaded, so an oversized one never fills memory. A file of exactly
// 1,048,576 bytes is still read.
constexpr qint64 kMaxFileSize = 1024 * 1024;

QString unknownKey(const QString &key) {
    return QStringLiteral("Unknown secure store key: ") + key;
}

QString jobError(const QKeychain::Job &job) {
    return QStringLiteral("Secret Service: ") + job.errorString();
}

// Nothing can be stored where no Secret Service answers or it stays locked, so such a secret
// is as good as deleted.
bool countsAsDeleted(QKeychain::Error error) {
    // Used by deleteAll() only; remove() accepts just the first two cases. Any other error stops
    // the wipe and is told to the caller.
    switch (error) {
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
    case QKeychain::NoBackendAvailable:
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return true;
    default:
        return false;
    }
}

// Whether a Secret Service runs on the session bus or would be started for a call.
bool secretServiceReachable() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    // A running service settles it; otherwise the bus is asked which names it could start. Both
    // calls block until the bus answers.
    if (bus.interface()->isServiceRegistered(name).value()) return true;
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(name);
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName, QString configHome)
    : m_serviceName(std::move(serviceName)) {
    // An empty folder means the default one; "/tmp/a" gives "/tmp/a/Tarnel/secure-store.json".
    // Nothing is created here: writeFile() makes the folder when it is needed.
    if (configHome.isEmpty())
        configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    m_filePath = configHome + QStringLiteral("/Tarnel/secure-store.json");
}

KeychainSecureStore::~KeychainSecureStore() {
    *m_alive = false;
}

// An absent key is a success with an empty optional, kept apart from a failure. A plain entry
// whose JSON value is not a string reads as absent too.
void KeychainSecureStore::read(const QString &key, PlatformCallback<std::optional<QString>> done) {
    if (SecureStoreKeys::isPlain(key)) {
        auto entries = readFile();
        if (!entries) return done(std::unexpected(entries.error()));
        const QJsonValue value = entries->value(key);
        if (value.isString()) return done(value.toString());
        return done(std::optional<QString>());
    }
    if (!SecureStoreKeys::isSecret(key)) return done(std::unexpected(unknownKey(key)));

    // QtKeychain jobs delete themselves once finished, so nobody else owns this one.
    auto *job = new QKeychain::ReadPasswordJob(m_serviceName);
    job->setKey(key);
    // With the fallback on, QtKeychain could use plain-text settings where it finds no keyring.
    job->setInsecureFallback(false);
    QObject::connect(
        job, &QKeychain::Job::finished, job,
        [alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](QKeychain::Job *finished) {
            if (alive.expired()) return;
            auto *reader = static_cast<QKeychain::ReadPasswordJob *>(finished);
            if (reader->error() == QKeychain::EntryNotFound) return done(std::optional<QString>());
            if (reader->error() != QKeychain::NoError) return done(std::unexpected(jobError(*reader)));
            done(std::optional<QString>(reader->textData()));
        });
    job->start();
}

void KeychainSecureStore::write(const QString &key, const QString &value, PlatformCallback<void> done) {
    if (SecureStoreKeys::isPlain(key)) {
        // The whole file is read first so that the other keys survive the rewrite. If it cannot be
        // read or parsed, the write fails here and the file stays as it was.
        auto entries = readFile();
        if (!entries) return done(std::unexpected(entries.error()));
        entries->insert(key, value);
        return done(writeFile(*entries));
    }
    if (!SecureStoreKeys::isSecret(key)) return done(std::unexpected(unknownKey(key)));

    auto *job = new QKeychain::WritePasswordJob(m_serviceName);
    job->setKey(key);
    job->setInsecureFallback(false);
    job->setTextData(value);
    QObject::connect(
        job, &QKeychain::Job::finished, job,
        [alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](QKeychain::Job *finished) {
            if (alive.expired()) return;
            if (finished->error() != QKeychain::NoError) return done(std::unexpected(jobError(*finished)));
            done({});
        });
    job->start();
}

void KeychainSecureStore::remove(const QString &key, PlatformCallback<void> done) {
    if (SecureStoreKeys::isPlain(key)) {
        auto entries = readFile();
        if (!entries) return done(std::unexpected(entries.error()));
        // A key that is not there counts as removed, and the file is not rewritten.
        if (!entries->contains(key)) return done({});
        entries->remove(key);
        return done(writeFile(*entries));
    }
    if (!SecureStoreKeys::isSecret(key)) return done(std::unexpected(unknownKey(key)));
    // Unlike wiping everything, taking one key back is asked for because it may be stored: only
    // a keyring that says so has removed it.
    if (!secretServiceReachable())
        return done(std::unexpected(QStringLiteral("Secret Service: not reachable, ") + key +
                                    QStringLiteral(" kept")));
    auto *job = new QKeychain::DeletePasswordJob(m_serviceName);
    job->setKey(key);
    job->setInsecureFallback(false);
    QObject::connect(
        job, &QKeychain::Job::finished, job,
        [alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](QKeychain::Job *finished) {
            if (alive.expired()) return;
            const QKeychain::Error error = finished->error();
            // A missing entry is the state asked for. A locked keyring or a refusal is an error
            // here, unlike in countsAsDeleted().
            if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
                return done(std::unexpected(jobError(*finished)));
            done({});
        });
    job->start();
}

void KeychainSecureStore::deleteAll(PlatformCallback<void> done) {
    // The file holds only the store's own keys, so it goes as a whole.
    QFile file(m_filePath);
    // QFile::remove() fails on a missing file, hence the check. A failure ends the wipe before any
    // secret is touched.
    if (file.exists() && !file.remove())
        return done(std::unexpected(QStringLiteral("Cannot delete ") + m_filePath + QStringLiteral(": ") +
                                    file.errorString()));
    if (!secretServiceReachable()) return done({});
    deleteSecrets(0, std::move(done));
}

// Deletes the secret at `index` and, from its callback, goes on to the next, so one job runs at a
// time. With three secrets it runs for 0, 1 and 2, and the call with 3 reports success. The first
// error that does not count as deleted ends the chain and leaves the later keys unasked.
void KeychainSecureStore::deleteSecrets(qsizetype index, PlatformCallback<void> done) {
    if (index >= qsizetype(SecureStoreKeys::kSecret.size())) return done({});
    const std::u16string_view key = SecureStoreKeys::kSecret[size_t(index)];
    auto *job = new QKeychain::DeletePasswordJob(m_serviceName);
    // A string view need not end in a null character, so the length is passed along.
    job->setKey(QString::fromUtf16(key.data(), qsizetype(key.size())));
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [this, index, alive = std::weak_ptr<bool>(m_alive),
                      done = std::move(done)](QKeychain::Job *finished) mutable {
                         // Must come before deleteSecrets() below, which uses `this`.
                         if (alive.expired()) return;
                         if (!countsAsDeleted(finished->error()))
                             return done(std::unexpected(jobError(*finished)));
                         deleteSecrets(index + 1, std::move(done));
                     });
    job->start();
}

PlatformResult<QJsonObject> KeychainSecureStore::readFile() const {
    QFile file(m_filePath);
    // No file yet is an empty store, not an error.
    if (!file.exists()) return QJsonObject();
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("Cannot read ") + m_filePath + QStringLiteral(": ") +
                               file.errorString());
    if (file.size() > kMaxFileSize) return std::unexpected(m_filePath + QStringLiteral(" is too large"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Damaged text or another root, such as an array, is an error rather than an empty store;
    // otherwise the next write() would replace the file with a single entry.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::unexpected(m_filePath + QStringLiteral(" is not a JSON object"));
    return document.object();
}

PlatformResult<void> KeychainSecureStore::writeFile(const QJsonObject &entries) const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) return std::unexpected(QStringLiteral("Cannot create ") + folder);
    // Done at each write, so a folder that already existed is narrowed to its owner as well.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves the old entries whole.
    QSaveFile file(m_filePath);
    // Owner-only before the first byte lands, so the text is never readable by others.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return std::unexpected(QStringLiteral("Cannot write ") + m_filePath + QStringLiteral(": ") +
                               file.errorString());
    file.write(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    // Also reports an error from the write() above, which QSaveFile remembers until here.
    if (!file.commit())
        return std::unexpected(QStringLiteral("Cannot write ") + m_filePath + QStringLiteral(": ") +
                               file.errorString());
    return {};
}
