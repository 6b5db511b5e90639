/*
 * Paints a heading into the strip that the layout's top margin keeps free above the child. The
 * heading comes from a callback run at paint time, so a language change needs only a repaint.
 */
#include "features/activities/presentation/widgets/statistics_page/stats_section.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr double kTitleHeight = 20;
constexpr double kTitleGap = 8;
} // namespace

StatsSection::StatsSection(std::function<QString(const AppLocalizations &)> title, QWidget *child,
                           QWidget *parent)
    : KitWidget(parent), m_title(std::move(title)), m_layout(new QVBoxLayout(this)) {
    m_layout->addWidget(child);
    environmentChanged();
}

QString StatsSection::title() const {
    return m_title(*l10n());
}

void StatsSection::environmentChanged() {
    // The margin is 20 + 8 = 28 logical pixels, rescaled here; paintEvent uses the first 20, so
    // the child doesn't cover the title.
    m_layout->setContentsMargins(0, ipx(kTitleHeight + kTitleGap), 0, 0);
    update();
}

void StatsSection::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QFont font = fontFor(theme().text.titleSmall);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colors().textSecondary);
    painter.drawText(QRectF(px(4), 0, width() - px(4), px(kTitleHeight)), Qt::AlignLeft | Qt::AlignVCenter,
                     title());
}
