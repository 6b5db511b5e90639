/*
 * Draws a centred line with the shell's name and its number of activities, and stores the data
 * handed to it. setData replaces both lists and asks for a repaint.
 */
#include "features/activities/presentation/widgets/activities_page/activities_shells.h"

#include <QPainter>

ActivitiesShellStandIn::ActivitiesShellStandIn(QString name, QWidget *parent)
    : KitWidget(parent), m_name(std::move(name)) {
    // The name also serves as the Qt object name, so findChild can look the widget up by it.
    setObjectName(m_name);
}

void ActivitiesShellStandIn::setData(QList<Activity> activities, QList<ActivityException> exceptions) {
    m_activities = std::move(activities);
    m_exceptions = std::move(exceptions);
    update();
}

void ActivitiesShellStandIn::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(colors().textSecondary);
    painter.setFont(fontFor(theme().text.bodyMedium));
    painter.drawText(rect(), Qt::AlignCenter,
                     m_name + QStringLiteral(" · ") + QString::number(m_activities.size()));
}

DesktopShell::DesktopShell(Options options, QWidget *parent)
    : ActivitiesShellStandIn(QStringLiteral("DesktopShell"), parent), m_options(std::move(options)) {}

void DesktopShell::setSideData(QList<Tag> tags, QList<KnowledgeItem> knowledgeItems) {
    // No repaint is requested, since paintEvent reads neither of these lists.
    m_tags = std::move(tags);
    m_knowledgeItems = std::move(knowledgeItems);
}
