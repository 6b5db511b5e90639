#pragma once

#include <QUrl>

// Where the sync server is: fixed when the program is built (TARNEL_SYNC_API_URL and
// TARNEL_SYNC_PUSH_URL), this machine unless set otherwise.
struct SyncEndpoints {
    QUrl api;
    QUrl push;

    static SyncEndpoints fromBuild() {
        return {QUrl(QStringLiteral(TARNEL_SYNC_API_URL)), QUrl(QStringLiteral(TARNEL_SYNC_PUSH_URL))};
    }
};
