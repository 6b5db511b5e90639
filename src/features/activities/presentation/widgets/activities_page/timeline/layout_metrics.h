#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AppLocalizations;

// The row metrics of the compact day timeline: estimated heights that place the now line
// without measuring the built rows, the gaps between rows and their labels.
namespace LayoutMetrics {

// Parent id to its open children with that parent, in input order.
QHash<QString, QList<Activity>> buildChildrenMap(const QList<Activity> &activities);
// 57 without a description; with one, 57 + its height in up to 5 lines of 11 px text at 1.3
// line height in `width` + 2; never under 58.
double calcCardHeight(const Activity &activity, double width);
// From the end (or start) of `previous` to the start of `next`, in whole minutes of the day;
// negative when they overlap.
int gapMinutesBetween(const Activity &previous, const Activity &next);
// The now line's top among `rows` (in order, as shown), from their tops and estimated heights
// by id; none before the first row's start.
std::optional<double> calcNowLinePosition(const QHash<QString, double> &tops,
                                          const QHash<QString, double> &heights, int nowMinute,
                                          const QList<Activity> &rows);
// "6 min", "2h", "2h 5min" in the language of `l10n`.
QString formatGap(const AppLocalizations &l10n, int minutes);

} // namespace LayoutMetrics
