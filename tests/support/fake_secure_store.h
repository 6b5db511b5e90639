#pragma once

#include "core/platform/secure_store.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <functional>
#include <utility>

// Secure store in memory that answers at once; `failing` makes every operation fail with
// `failureText` (`refusingWrites` only the writes, which keep what is stored; `refusedKeys` the
// writes of those keys; `refusingRemovals` the removals of single secrets, as a locked or
// refusing keyring does), and `holdingReads` and `holdingWrites` keep those waiting (as on a
// keyring unlock prompt) until `releaseHeld()`; `heldKeys` keeps only the reads of those keys
// waiting. `answeringLate` reads at once but answers only on `releaseHeld()`, with what was
// stored when asked.
class FakeSecureStore final : public SecureStore {
public:
    void read(const QString &key, PlatformCallback<std::optional<QString>> done) override {
        if (answeringLate && !failing) {
            const auto value =
                entries.contains(key) ? std::optional<QString>(entries.value(key)) : std::nullopt;
            held.append([value, done = std::move(done)] { done(value); });
            return;
        }
        if (holdingReads || heldKeys.contains(key)) {
            held.append([this, key, done = std::move(done)]() mutable { read(key, std::move(done)); });
            return;
        }
        if (failing) return done(std::unexpected(failureText));
        done(entries.contains(key) ? std::optional<QString>(entries.value(key)) : std::nullopt);
    }
    void write(const QString &key, const QString &value, PlatformCallback<void> done) override {
        if (holdingWrites) {
            held.append(
                [this, key, value, done = std::move(done)]() mutable { write(key, value, std::move(done)); });
            return;
        }
        if (failing || refusingWrites || refusedKeys.contains(key)) return done(std::unexpected(failureText));
        entries.insert(key, value);
        done({});
    }
    void remove(const QString &key, PlatformCallback<void> done) override {
        if (failing || refusingWrites || (refusingRemovals && SecureStoreKeys::isSecret(key)))
            return done(std::unexpected(failureText));
        entries.remove(key);
        done({});
    }
    void deleteAll(PlatformCallback<void> done) override {
        ++deleteAllCalls;
        if (failing) return done(std::unexpected(failureText));
        entries.clear();
        done({});
    }

    // Answers every held call, in order, from the entries as they are now.
    void releaseHeld() {
        holdingReads = false;
        heldKeys.clear();
        holdingWrites = false;
        answeringLate = false;
        for (auto &answer : std::exchange(held, {}))
            answer();
    }

    QMap<QString, QString> entries;
    bool failing = false;
    bool refusingWrites = false;
    QSet<QString> refusedKeys;
    bool refusingRemovals = false;
    bool answeringLate = false;
    QString failureText = QStringLiteral("store unavailable");
    bool holdingReads = false;
    QSet<QString> heldKeys;
    bool holdingWrites = false;
    QList<std::function<void()>> held;
    int deleteAllCalls = 0;
};
