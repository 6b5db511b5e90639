#pragma once

#include "core/services/backup/backup_contents.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <expected>

// The backup file: one JSON object of format version 2 (version 1 reads the same way).
class BackupCodec {
public:
    static constexpr int kVersion = 2;
    // Larger files are refused before they are read.
    static constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

    struct Error {
        enum class Kind { unsupportedVersion, invalid };
        Kind kind = Kind::invalid;
        QString message;
        // The file's version, for `unsupportedVersion`.
        qint64 version = 0;
    };

    // Indented by two spaces, UTF-8.
    static QByteArray encode(const BackupContents &contents, const QDateTime &exportedAt);
    // Reads and checks the whole file: the version, the kinds of every value, the required keys,
    // and the payloads that could not be read back later (exception overrides, template
    // blueprints). Integers beyond their field's range and activity enums out of range are
    // brought into range.
    static std::expected<BackupContents, Error> decode(const QByteArray &bytes, const QDateTime &readAt);
};
