#pragma once

#include <QString>

#include <expected>

// A failure returned as a value. The kind tells the UI which words to use; the message is an
// English text or a localisation key, as the operation that failed defines it.
class Failure {
public:
    enum class Kind { database, cache, validation };

    Failure(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    bool isDatabase() const { return m_kind == Kind::database; }
    bool isCache() const { return m_kind == Kind::cache; }
    bool isValidation() const { return m_kind == Kind::validation; }

    bool operator==(const Failure &) const = default;

private:
    Kind m_kind;
    QString m_message;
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
