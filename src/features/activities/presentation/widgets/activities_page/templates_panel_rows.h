#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_template.h"

#include <QList>
#include <QStringList>

#include <optional>

// The rows of the templates panel and the changes it sends, apart from any widget.
struct TemplatesPanelRow {
    // Set for a saved template; otherwise the row is a recurring series' root.
    std::optional<ActivityTemplate> savedTemplate;
    std::optional<Activity> series;
    QString name;
    bool recurring = false;
    // Only without a filter can saved templates be dragged.
    bool draggable = false;

    const Activity &activity() const { return savedTemplate ? savedTemplate->activity() : *series; }
};

namespace TemplatesPanelRows {

// A filter matches when the lower-cased text contains it lower-cased; empty matches everything.
bool matches(const QString &text, const QString &filter);
// Saved templates in their order, then the roots of recurring series, both filtered.
QList<TemplatesPanelRow> rows(const QList<ActivityTemplate> &templates, const QList<Activity> &activities,
                              const QString &filter);
// The ids after moving the template at `from` to `to`, counted before the removal.
QStringList reordered(QStringList ids, int from, int to);
// None for a name that is blank once trimmed.
std::optional<ActivityTemplate> renamed(const ActivityTemplate &saved, const QString &text);
// Without an id, so the state holder gives it one and places it last.
ActivityTemplate duplicated(const ActivityTemplate &saved, const QString &copySuffix);

} // namespace TemplatesPanelRows
