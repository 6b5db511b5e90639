#pragma once

// The two shells of the activities page are built elsewhere at the same time. Until they land
// these keep their names and the page's side of their interface: they show their name and the
// number of activities they were given, and answer none.

#include "core/tags/domain/entities/tag.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>

#include <functional>
#include <optional>

// The compact page's display modes besides the list.
enum class TimelineDisplayMode { timeline, days, calendar };

class ActivitiesShellStandIn : public KitWidget {
    Q_OBJECT
public:
    ActivitiesShellStandIn(QString name, QWidget *parent);
    void setData(QList<Activity> activities, QList<ActivityException> exceptions);
    const QList<Activity> &activities() const { return m_activities; }
    const QList<ActivityException> &exceptions() const { return m_exceptions; }
    std::optional<QDateTime> getInitialDueDateForNewActivity() const { return std::nullopt; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QList<Activity> m_activities;
    QList<ActivityException> m_exceptions;
};

class DesktopShell final : public ActivitiesShellStandIn {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const KnowledgeItem &)> onKnowledgeUpdate;
        std::function<void(const QString &)> onKnowledgeDelete;
    };
    explicit DesktopShell(Options options, QWidget *parent = nullptr);
    void setSideData(QList<Tag> tags, QList<KnowledgeItem> knowledgeItems);
    const Options &options() const { return m_options; }

private:
    Options m_options;
    QList<Tag> m_tags;
    QList<KnowledgeItem> m_knowledgeItems;
};
