#pragma once

#include <QString>

#include <expected>

// A failure returned as a value. The kind tells the UI which words to use; the message is an
// English text or a localisation key, as the operation that failed defines it.
class Failure {
public:
    enum class Kind { database, cache, validation };
    // Why the store refused a write, where it could tell; the words are the UI's.
    enum class StoreReason { unknown, diskFull, readOnly, ioError, damaged, busy, cannotOpen };

    Failure(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    bool isDatabase() const { return m_kind == Kind::database; }
    bool isCache() const { return m_kind == Kind::cache; }
    bool isValidation() const { return m_kind == Kind::validation; }

    StoreReason storeReason() const { return m_storeReason; }
    // The store's own words (English), empty when it gave none.
    const QString &storeDetail() const { return m_storeDetail; }
    Failure because(StoreReason reason, QString detail) const {
        Failure copy = *this;
        copy.m_storeReason = reason;
        copy.m_storeDetail = std::move(detail);
        return copy;
    }

    // The same failure whatever the store said about it.
    bool operator==(const Failure &other) const {
        return m_kind == other.m_kind && m_message == other.m_message;
    }

private:
    Kind m_kind;
    QString m_message;
    StoreReason m_storeReason = StoreReason::unknown;
    QString m_storeDetail;
};

// The three kinds by name; they add no data, so passing them as a `Failure` loses nothing.
struct DatabaseFailure : Failure {
    explicit DatabaseFailure(QString message) : Failure(Kind::database, std::move(message)) {}
};
struct CacheFailure : Failure {
    explicit CacheFailure(QString message) : Failure(Kind::cache, std::move(message)) {}
};
struct ValidationFailure : Failure {
    explicit ValidationFailure(QString message) : Failure(Kind::validation, std::move(message)) {}
};

// The result of an operation that can fail: a value, or the failure that stopped it.
template <typename T>
using Result = std::expected<T, Failure>;

inline std::unexpected<Failure> fail(Failure failure) {
    return std::unexpected<Failure>(std::move(failure));
}
