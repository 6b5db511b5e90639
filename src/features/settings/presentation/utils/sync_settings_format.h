#pragma once

#include "core/lan_sync/discovered_peer.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

class AppLocalizations;

// The rules of the sync settings page that need no screen.
namespace SyncSettingsFormat {

// How long ago `time` was at `now`, in whole units truncated ("Just now" for a time in the
// future too); a week or more as a date such as 5.3.2025.
QString formatDateTime(const QDateTime &time, const QDateTime &now, const AppLocalizations &l10n);

// Same length and, in order, the same device ids and names.
bool listsEqual(const QList<DiscoveredPeer> &a, const QList<DiscoveredPeer> &b);
// Same size and the same name under every key of the first.
bool mapsEqual(const QList<std::pair<QString, QString>> &a, const QList<std::pair<QString, QString>> &b);

} // namespace SyncSettingsFormat
