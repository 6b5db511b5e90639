#pragma once

#include "core/services/backup/backup_codec.h"

#include <QByteArray>
#include <QDateTime>

#include <string>

// What the backup fuzzer checks for every input, and the corpus test replays: reading never
// crashes, and a file that reads is written back as a file that reads to the same rows.
// Answers the fault, or an empty text.
inline std::string checkBackupDecode(const QByteArray &bytes) {
    const QDateTime readAt(QDate(2026, 3, 4), QTime(10, 0));
    auto first = BackupCodec::decode(bytes, readAt);
    if (!first) {
        if (first.error().message.isEmpty()) return "a rejected file without a reason";
        return {};
    }
    const QByteArray written = BackupCodec::encode(*first, readAt);
    auto second = BackupCodec::decode(written, readAt);
    if (!second) return "a file that read could not be read back: " + second.error().message.toStdString();
    if (BackupCodec::encode(*second, readAt) != written) return "reading the written file back changed it";
    return {};
}
