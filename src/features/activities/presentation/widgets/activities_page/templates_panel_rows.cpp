/*
 * Builds the panel's rows and works out the results of its edits without keeping state: saved
 * templates come first, then recurring root activities, both narrowed by a filter that ignores
 * case. The edits return new values, which the panel sends on.
 */
#include "features/activities/presentation/widgets/activities_page/templates_panel_rows.h"

bool TemplatesPanelRows::matches(const QString &text, const QString &filter) {
    return filter.isEmpty() || text.toLower().contains(filter.toLower());
}

QList<TemplatesPanelRow> TemplatesPanelRows::rows(const QList<ActivityTemplate> &templates,
                                                  const QList<Activity> &activities, const QString &filter) {
    QList<TemplatesPanelRow> rows;
    for (const ActivityTemplate &saved : templates) {
        if (!matches(saved.name(), filter)) continue;
        // Only an unfiltered list can be dragged, since only there a row's index equals the
        // template's index.
        rows.append({saved, std::nullopt, saved.name(), saved.activity().isRecurring(), filter.isEmpty()});
    }
    for (const Activity &a : activities) {
        // Occurrences split off a series carry its root's id; only roots start new activities.
        if (!a.isRecurring() || a.rootSeriesId() || !matches(a.title(), filter)) continue;
        rows.append({std::nullopt, a, a.title(), true, false});
    }
    return rows;
}

QStringList TemplatesPanelRows::reordered(QStringList ids, int from, int to) {
    if (from < 0 || from >= ids.size()) return ids;
    const QString moved = ids.takeAt(from);
    // Taking the row out moves later gaps up by one: moving A from 0 to gap 2 in A, B, C inserts
    // at 1 and gives B, A, C.
    ids.insert(std::clamp(from < to ? to - 1 : to, 0, int(ids.size())), moved);
    return ids;
}

std::optional<ActivityTemplate> TemplatesPanelRows::renamed(const ActivityTemplate &saved,
                                                            const QString &text) {
    const QString name = text.trimmed();
    // A name of spaces only counts as no change.
    if (name.isEmpty()) return std::nullopt;
    return saved.copyWith({.name = name});
}

ActivityTemplate TemplatesPanelRows::duplicated(const ActivityTemplate &saved, const QString &copySuffix) {
    return saved.copyWith({.id = QString(), .name = saved.name() + copySuffix});
}
