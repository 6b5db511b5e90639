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

// The small backup's two activities and one page, "Long read", of 150 one-line paragraphs
// ("Line 1" to "Line 150"): far longer than a window, and as tall at any width.
QByteArray longPageBackup(QDate today);
inline constexpr const char *kLongPageId = "4e8b2d17-9c3a-4f61-8d05-7b1e6a9c2f30";

// A day full of one-off tasks: "Task 1" to "Task 14", today at 07:00, 08:00 and on, an hour each,
// so that the list has a row wherever a dialog over it may close.
QByteArray fullDayBackup(QDate today);

// A daily habit "Stretch" tagged "Home" whose occurrence today has a tag list of its own,
// "Work"; the two tags.
QByteArray seriesTagsBackup(QDate today);

// A page "Errands" holding a database of three rows, "Call the plumber", "Renew the passport" and
// "Book the flights", each backed by a page of its own that holds the line "<row> this week"; the
// second row's page also has a sub-page "Documents", named on it.
QByteArray errandsBackup(QDate today);

inline constexpr const char *kErrandsPageId = "0b6f2d94-8e1a-4c37-a5d2-6e9c1f4b7a30";
inline constexpr const char *kPassportPageId = "0b6f2d94-8e1a-4c37-a5d2-6e9c1f4b7a32";

inline constexpr const char *kHomeTagId = "5c0b2a7e-3d41-4e8f-9a62-1f7d3c8b5e10";
inline constexpr const char *kWorkTagId = "9e4d1b6a-7c25-4f03-8b19-6a2e5d0c7f21";

} // namespace journey_backup
