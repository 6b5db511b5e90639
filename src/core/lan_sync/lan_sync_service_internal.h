#pragma once

// What the files of LanSyncService share.
#include "shared/utils/logger.h"

#include <QByteArray>
#include <QString>

namespace lan_sync_service_internal {

inline const Logger &lanLog() {
    static const Logger instance(QStringLiteral("LanSync"));
    return instance;
}

// A key as the trusted devices store holds it.
inline QString base64(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace lan_sync_service_internal
