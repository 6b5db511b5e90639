#pragma once

#include <QStringList>

// The activity view modes in their canonical order.
inline QStringList canonicalActivityModeOrder() {
    return {QStringLiteral("list"), QStringLiteral("days"), QStringLiteral("timeline"),
            QStringLiteral("calendar")};
}

// The known modes of `order` at their first appearance, then the missing ones in canonical
// order: always the four modes once each, whatever a stored or synced list held.
QStringList sanitizeActivityModeOrder(const QStringList &order);
