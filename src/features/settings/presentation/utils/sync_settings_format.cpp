/*
 * Turns the age of a moment into localized text and compares lists by content, keeping no state
 * between calls.
 */
#include "features/settings/presentation/utils/sync_settings_format.h"

#include "core/l10n/app_localizations.h"

#include <QHash>

QString SyncSettingsFormat::formatDateTime(const QDateTime &time, const QDateTime &now,
                                           const AppLocalizations &l10n) {
    // Limits are tested from the smallest up, so each division yields at least 1: 3599 seconds
    // give 59 minutes, 3600 give 1 hour. A future time gives a negative count and ends in the
    // first branch.
    const qint64 seconds = time.secsTo(now);
    if (seconds < 60) return l10n.syncJustNow();
    if (seconds < 3600) return l10n.syncMinutesAgo(seconds / 60);
    if (seconds < 86400) return l10n.syncHoursAgo(seconds / 3600);
    if (seconds < 7 * 86400) return l10n.syncDaysAgo(seconds / 86400);
    // The day is taken in local time and written without leading zeros.
    const QDate date = time.toLocalTime().date();
    return QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
}

bool SyncSettingsFormat::listsEqual(const QList<DiscoveredPeer> &a, const QList<DiscoveredPeer> &b) {
    // Equal sizes keep the index valid in both lists below.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].deviceId != b[i].deviceId || a[i].name != b[i].name) return false;
    return true;
}

// Order does not matter: the second list goes into a hash and each pair of the first is looked up
// there. If the second repeats a key, its last value counts.
bool SyncSettingsFormat::mapsEqual(const QList<std::pair<QString, QString>> &a,
                                   const QList<std::pair<QString, QString>> &b) {
    if (a.size() != b.size()) return false;
    QHash<QString, QString> second;
    for (const auto &[key, value] : b)
        second.insert(key, value);
    for (const auto &[key, value] : a) {
        const auto found = second.constFind(key);
        if (found == second.constEnd() || *found != value) return false;
    }
    return true;
}
