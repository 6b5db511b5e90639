#pragma once

#include "core/platform/secure_store.h"

#include <QJsonObject>
#include <QString>

#include <memory>

// Secrets in the freedesktop Secret Service (through QtKeychain), under `serviceName`; every
// other key in "Tarnel/secure-store.json" below `configHome`, readable by the user alone. When
// the Secret Service cannot be used a secret operation fails; nothing is written elsewhere.
class KeychainSecureStore final : public SecureStore {
public:
    static constexpr char kDefaultServiceName[] = "Tarnel";

    // `configHome` empty: the user's XDG config home.
    explicit KeychainSecureStore(QString serviceName = QString::fromLatin1(kDefaultServiceName),
                                 QString configHome = {});
    ~KeychainSecureStore() override;

    void read(const QString &key, PlatformCallback<std::optional<QString>> done) override;
    void write(const QString &key, const QString &value, PlatformCallback<void> done) override;
    void remove(const QString &key, PlatformCallback<void> done) override;
    void deleteAll(PlatformCallback<void> done) override;

    QString filePath() const { return m_filePath; }

private:
    PlatformResult<QJsonObject> readFile() const;
    PlatformResult<void> writeFile(const QJsonObject &entries) const;
    void deleteSecrets(qsizetype index, PlatformCallback<void> done);

    QString m_serviceName;
    QString m_filePath;
    // Guards callbacks of jobs that finish after the store is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
