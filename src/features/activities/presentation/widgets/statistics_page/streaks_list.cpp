/*
 * Paints a list of streak rows by hand, with no child widgets. setStreaks stores the rows and asks
 * for a new layout and a repaint; sizeHint turns the row count into a height, and paintEvent walks
 * down the same constants to place each row. The two must stay in step, or the last rows are cut
 * off.
 */
#include "features/activities/presentation/widgets/statistics_page/streaks_list.h"

#include "shared/widgets/icon_fonts.h"

#include <QPainter>

namespace {

constexpr double kRowHeight = 40;
constexpr double kRowGap = 20;
constexpr double kMetricWidth = 56;
constexpr AppIcon kFlame = AppIcon::round(0xE80E);
constexpr AppIcon kTrophy = AppIcon::round(0xEA23);
// Fixed by design: a zero streak is grey, a best streak amber, whatever the theme.
const QColor kZeroGrey = QColor::fromRgba(0xFF9E9E9E);
const QColor kTrophyAmber = QColor::fromRgba(0xFFFFC107);

} // namespace

StreaksList::StreaksList(QWidget *parent) : KitWidget(parent) {
    // The fixed vertical policy makes the height follow sizeHint, so a change in the row count
    // must reach updateGeometry.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StreaksList::setStreaks(QList<StreakStats> streaks) {
    m_streaks = std::move(streaks);
    updateGeometry();
    update();
}

QSize StreaksList::sizeHint() const {
    const qsizetype rows = m_streaks.size();
    // Three rows need 3 × 40 + 2 × 20 = 160 logical pixels. With no rows the max stops the gap
    // count at 0 instead of -1.
    return QSize(ipx(240), ipx(rows * kRowHeight + std::max<qsizetype>(0, rows - 1) * kRowGap));
}

QColor StreaksList::dotColor(const Activity &activity, const AppColors &colors) {
    if (activity.colorValue()) return QColor::fromRgba(QRgb(quint32(*activity.colorValue() & 0xFFFFFFFF)));
    switch (activity.type()) {
    case ActivityType::habit:
        return colors.success;
    case ActivityType::task:
        return colors.accentOrange;
    case ActivityType::event:
        return colors.accentBlue;
    }
    // Reached only by a type value outside the three cases; it gets the task colour.
    return colors.accentOrange;
}

void StreaksList::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const auto texts = l10n();
    const QFont value = [&] {
        QFont f = fontFor(theme().text.bodyMedium);
        f.setBold(true);
        return f;
    }();
    const QFont label = fontFor(theme().text.labelSmall);
    QFont title = fontFor(theme().text.bodyMedium);
    title.setWeight(QFont::DemiBold);

    double y = 0;
    for (qsizetype i = 0; i < m_streaks.size(); ++i) {
        const StreakStats &streak = m_streaks[i];
        if (i > 0) {
            // The line sits 10 logical pixels into the 20 of the gap, before y moves past it; the
            // first row has no line above.
            painter.fillRect(QRectF(0, y + px(kRowGap) / 2, width(), 1), c.border);
            y += px(kRowGap);
        }
        const QRectF row(0, y, width(), px(kRowHeight));
        painter.setPen(Qt::NoPen);
        painter.setBrush(dotColor(streak.activity(), c));
        painter.drawEllipse(QRectF(0, row.center().y() - px(5), px(10), px(10)));

        // 2 × 56 + 16 = 128 logical pixels are kept for the two metrics. At width 240 and scale 1
        // the title box runs from 18 to 112, where the current streak starts; on a very narrow
        // widget the max keeps its width from going negative.
        const double metrics = px(2 * kMetricWidth + 16);
        const QRectF titleBox(px(18), y, std::max(0.0, width() - px(18) - metrics), row.height());
        painter.setFont(title);
        painter.setPen(c.textPrimary);
        painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(streak.activity().title(), Qt::ElideRight,
                                                          int(titleBox.width())));

        const auto metric = [&](double left, AppIcon icon, QColor color, int number, const QString &caption) {
            // The row's 40 logical pixels split into 22 for icon and number and 18 for the
            // caption.
            const QRectF top(left, y, px(kMetricWidth), row.height() / 2 + px(2));
            IconFonts::paint(painter, QRectF(top.left(), top.top(), px(16), top.height()), icon,
                             number == 0 ? kZeroGrey : color, px(16));
            painter.setFont(value);
            painter.setPen(c.textPrimary);
            painter.drawText(top.adjusted(px(18), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             QString::number(number));
            painter.setFont(label);
            painter.setPen(c.textTertiary);
            painter.drawText(QRectF(left, top.bottom(), px(kMetricWidth), row.height() / 2 - px(2)),
                             Qt::AlignTop | Qt::AlignLeft, caption);
        };
        const double bestLeft = width() - px(kMetricWidth);
        metric(bestLeft - px(16 + kMetricWidth), kFlame, c.warning, streak.current(), texts->streakCurrent());
        metric(bestLeft, kTrophy, kTrophyAmber, streak.best(), texts->streakBest());
        y += px(kRowHeight);
    }
}
