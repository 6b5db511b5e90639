/*
 * Two widgets that each draw one line of text in place of a grid. setParams swaps the whole
 * parameter set and asks for a repaint, and paintEvent reads what is stored at that moment. Both
 * hand the drawing to one helper, so they differ only in the name they pass.
 */
#include "features/activities/presentation/widgets/activities_page/time_grid_stand_ins.h"

#include <QPainter>

namespace {

void paintStandIn(KitWidget &widget, QPainter &painter, const QString &name, const QDateTime &day,
                  int count) {
    painter.setPen(widget.colors().textSecondary);
    painter.setFont(widget.fontFor(widget.theme().text.bodyMedium));
    // The rectangle loses ipx(120) at the bottom, so the text sits half of that above the true
    // centre. Three days with twelve activities read "DesktopDaysMode ×3 · 2030-01-31 · 12".
    painter.drawText(widget.rect().adjusted(0, 0, 0, -widget.ipx(120)), Qt::AlignCenter,
                     name + QStringLiteral(" · ") + day.date().toString(Qt::ISODate) + QStringLiteral(" · ") +
                         QString::number(count));
}

} // namespace

DesktopDaysMode::DesktopDaysMode(Params params, QWidget *parent)
    : KitWidget(parent), m_params(std::move(params)) {
    setObjectName(QStringLiteral("DesktopDaysMode"));
}

void DesktopDaysMode::setParams(Params params) {
    m_params = std::move(params);
    // update() only schedules the paint, so several calls in a row end in one repaint with the
    // last parameters.
    update();
}

void DesktopDaysMode::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintStandIn(*this, painter, QStringLiteral("DesktopDaysMode ×") + QString::number(m_params.daysCount),
                 m_params.selectedDate, int(m_params.activities.size()));
}

DesktopTimelineMode::DesktopTimelineMode(Params params, QWidget *parent)
    : KitWidget(parent), m_params(std::move(params)) {
    setObjectName(QStringLiteral("DesktopTimelineMode"));
}

void DesktopTimelineMode::setParams(Params params) {
    m_params = std::move(params);
    update();
}

void DesktopTimelineMode::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintStandIn(*this, painter, QStringLiteral("DesktopTimelineMode"), m_params.selectedDate,
                 int(m_params.activities.size()));
}
