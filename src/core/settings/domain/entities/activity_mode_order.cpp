/*
 * Repairs a list of activity modes in two passes.
 */
#include "core/settings/domain/entities/activity_mode_order.h"

QStringList sanitizeActivityModeOrder(const QStringList &order) {
    const QStringList known = canonicalActivityModeOrder();
    QStringList result;
    for (const QString &mode : order) {
        if (known.contains(mode) && !result.contains(mode)) result.append(mode);
    }
    // For "days", "x", "days" the first loop leaves "days"; this one adds "list", "timeline",
    // "calendar".
    for (const QString &mode : known) {
        if (!result.contains(mode)) result.append(mode);
    }
    return result;
}
