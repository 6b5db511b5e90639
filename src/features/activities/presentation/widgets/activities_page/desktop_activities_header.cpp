/*
 * Draws the translated page title on one line and asks for just the room that text takes. The size
 * depends on the font and the language, so a change of either asks for a new layout as well as a
 * repaint.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_activities_header.h"

#include "app/theme/app_typography.h"

#include <QFontMetricsF>
#include <QPainter>

DesktopActivitiesHeader::DesktopActivitiesHeader(QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("DesktopActivitiesHeader"));
}

QSize DesktopActivitiesHeader::sizeHint() const {
    // Rounding up and one spare pixel keep the last letter whole: an advance of 120.3 gives a
    // width of 122.
    const QFontMetricsF metrics(fontFor(AppTypography::pageTitle(theme().text, sizeClass())));
    return QSize(qCeil(metrics.horizontalAdvance(l10n()->activitiesTitle())) + 1, qCeil(metrics.height()));
}

void DesktopActivitiesHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const TextStyle style = AppTypography::pageTitle(theme().text, sizeClass());
    painter.setFont(fontFor(style));
    painter.setPen(style.color.isValid() ? style.color : colors().textPrimary);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, l10n()->activitiesTitle());
}

void DesktopActivitiesHeader::environmentChanged() {
    KitWidget::environmentChanged();
    updateGeometry();
    update();
}

void DesktopActivitiesHeader::retranslate() {
    updateGeometry();
    update();
}
