#pragma once

// The compact shell of the activities page is built elsewhere at the same time. Until it lands
// this keeps its name and the page's side of its interface: it shows its name and the number of
// activities it was given, and answers none.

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

class MobileShell final : public ActivitiesShellStandIn {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onRefresh;
        std::function<void()> onOpenSettings;
        bool embedded = false;
        bool initialViewIsList = true;
        TimelineDisplayMode initialDisplayMode = TimelineDisplayMode::timeline;
    };
    explicit MobileShell(Options options, QWidget *parent = nullptr);
    const Options &options() const { return m_options; }
    void scrollToActivity(const Activity &) {}

private:
    Options m_options;
};
