#pragma once

#include "features/activities/domain/entities/activity.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A named, ordered blueprint from which new activities are made.
class ActivityTemplate {
public:
    struct Fields {
        // Empty until the templates state holder gives the template one.
        QString id;
        QString name;
        qint64 sortOrder = 0;
        Activity activity;
        QDateTime createdAt;
        QDateTime updatedAt;

        bool operator==(const Fields &) const = default;
    };

    // A copy can replace these; `activity` and `createdAt` are always kept.
    struct Changes {
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<qint64> sortOrder;
        std::optional<QDateTime> updatedAt;
    };

    explicit ActivityTemplate(Fields fields);

    // A new, unsaved template named after the activity's trimmed title; `now` stamps both times.
    static ActivityTemplate fromActivity(const Activity &activity, const QDateTime &now);
    // The activity without what ties it to one instance: identity, progress, dates and series.
    static Activity blueprintFromActivity(const Activity &activity);

    ActivityTemplate copyWith(const Changes &changes) const;
    const Fields &fields() const { return m; }

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    qint64 sortOrder() const { return m.sortOrder; }
    const Activity &activity() const { return m.activity; }
    const QDateTime &createdAt() const { return m.createdAt; }
    const QDateTime &updatedAt() const { return m.updatedAt; }

    bool operator==(const ActivityTemplate &) const = default;

private:
    Fields m;
};

size_t qHash(const ActivityTemplate &activityTemplate, size_t seed = 0);
