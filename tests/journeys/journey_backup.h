#pragma once

#include <QByteArray>
#include <QDate>

// A backup file of the size a user's planner reaches, the same for every run but placed around
// `today`, so that every view shows its share: 10,000 activities of every type, periodicity and
// status (two thirds with times, completions in the last weeks, a few with exceptions), twenty
// tags, three templates, and 1,000 pages of headings, marked text, lists, to-dos and tables, a
// third of them sub-pages two to five levels deep, a tenth favourites.
namespace journey_backup {

inline constexpr int kActivities = 10'000;
inline constexpr int kPages = 1'000;

QByteArray largeBackup(QDate today);

// One activity of each kind a journey acts on, around `today`: "Morning run", a daily habit
// from 09:00 to 09:30 completed on the last two days; "Write report", a one-off task today from
// 10:00 to 11:00.
QByteArray smallBackup(QDate today);

} // namespace journey_backup
