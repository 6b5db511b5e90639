#pragma once

#include "core/platform/secure_store.h"

#include <QMap>

// Secure store in memory that answers at once; `failing` makes every operation fail with
// `failureText`.
class FakeSecureStore final : public SecureStore {
public:
    void read(const QString &key, PlatformCallback<std::optional<QString>> done) override {
        if (failing) return done(std::unexpected(failureText));
        done(entries.contains(key) ? std::optional<QString>(entries.value(key)) : std::nullopt);
    }
    void write(const QString &key, const QString &value, PlatformCallback<void> done) override {
        if (failing) return done(std::unexpected(failureText));
        entries.insert(key, value);
        done({});
    }
    void deleteAll(PlatformCallback<void> done) override {
        ++deleteAllCalls;
        if (failing) return done(std::unexpected(failureText));
        entries.clear();
        done({});
    }

    QMap<QString, QString> entries;
    bool failing = false;
    QString failureText = QStringLiteral("store unavailable");
    int deleteAllCalls = 0;
};
