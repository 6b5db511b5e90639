/*
 * Lays out one timeline row from left to right as a time column, an optional child indicator and
 * an activity card, and paints the parts left of the card. The row's position is not kept: callers
 * pass the same row rectangle to the geometry methods and to paintAxis, so drawing and hit areas
 * agree. The card's left edge comes from cardLeft() alone, which both the height and the card
 * rectangle use.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/components/timeline_activity_row.h"

#include "app/theme/app_theme.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/tabular_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr AppIcon kExpandMore = AppIcon::round(0xE5CF);
constexpr double kColumnPadding = 8 + 20;
constexpr double kTextInset = 40;

ActivityCard::Options cardOptions(const TimelineActivityRow::Options &row, const AppColors &colors) {
    ActivityCard::Options options{.activity = row.activity, .isDark = row.isDark, .day = row.day};
    options.accentColor = ActivityCard::accentFor(row.activity, colors);
    // Only the light theme sets a background; in the dark one the card option keeps its default.
    if (!row.isDark) options.backgroundColor = QColor(Qt::white);
    options.parentTitle = row.parentTitle;
    options.progress = row.progress;
    return options;
}

// Without a due time the text is empty, which makes paintAxis leave out the label. The
// environment's formatter is optional, with 24-hour time as the fallback.
QString startText(const Activity &activity, const ActivityCardEnvironment &environment) {
    if (!activity.dueTime()) return {};
    return environment.formatTime ? environment.formatTime(*activity.dueTime())
                                  : activity.dueTime()->toString(QStringLiteral("HH:mm"));
}

} // namespace

// The card and the time text are built from m_options, not from the moved-from parameter, so
// m_options must be declared before them in the class. The environment's theme is dereferenced
// here and must not be null.
TimelineActivityRow::TimelineActivityRow(Options options, const ActivityCardEnvironment &environment)
    : m_options(std::move(options)), m_environment(environment),
      m_card(cardOptions(m_options, environment.theme->colors), environment),
      m_time(startText(m_options.activity, environment)) {}

// Subtracts the same columns as cardLeft(), plus 28 for the column's padding and 40 for the text
// inset. It works in unscaled units, and the result is not limited, so a very narrow column gives
// a negative width.
double TimelineActivityRow::estimateTextWidth(double columnWidth, bool hasChildren) {
    return columnWidth - kColumnPadding - kTimeColumn - kCardGap -
           (hasChildren ? kIndicator + kIndicatorGap : 0) - kTextInset;
}

// A row without children reserves no indicator space, so its card starts further left than a
// parent's.
double TimelineActivityRow::cardLeft() const {
    return px(kTimeColumn + (hasChildren() ? kIndicator + kIndicatorGap : 0) + kCardGap);
}

// The card's height depends on the width it gets, so the row must be measured with the width it is
// later laid out at. A row narrower than the left columns counts as width 0.
double TimelineActivityRow::heightFor(double rowWidth) const {
    return m_card.heightFor(std::max(0.0, rowWidth - cardLeft()));
}

QRectF TimelineActivityRow::cardRect(const QRectF &row) const {
    return QRectF(row.left() + cardLeft(), row.top(), std::max(0.0, row.width() - cardLeft()), row.height());
}

QRectF TimelineActivityRow::indicatorRect(const QRectF &row) const {
    if (!hasChildren()) return {};
    return QRectF(row.left() + px(kTimeColumn), row.center().y() - px(kIndicator) / 2, px(kIndicator),
                  px(kIndicator));
}

// Covers the row's full height from its left edge, so a press beside the small indicator also
// counts. The empty rectangle of a row without children contains no point.
QRectF TimelineActivityRow::toggleArea(const QRectF &row) const {
    if (!hasChildren()) return {};
    return QRectF(row.left(), row.top(), px(kToggleArea), row.height());
}

// `unfolded` carries the running animation's position; without it the indicator shows the settled
// state of the options.
void TimelineActivityRow::paintAxis(QPainter &painter, const QRectF &row,
                                    std::optional<double> unfolded) const {
    const AppTheme &theme = *m_environment.theme;
    const double scale = m_environment.scale;
    painter.save();
    const double axisX = row.left() + px(kAxisX);
    // Drawn before the label, whose page-coloured background then interrupts the line behind the
    // time.
    painter.fillRect(QRectF(axisX - px(0.5), row.top(), px(1), row.height()), m_options.axis);
    if (!m_time.isEmpty()) {
        const QFont font = theme.text.labelMedium.withWeight(500).font(scale);
        const QFontMetricsF metrics(font);
        // Limited to the time column, so the background cannot reach into the indicator or the
        // card.
        const double width = std::min(TabularText::width(metrics, m_time), px(kTimeColumn));
        const double height = metrics.height() + 2 * px(kLabelPadding);
        const QRectF label(axisX - width / 2, row.center().y() - height / 2, width, height);
        painter.fillRect(label, m_options.pageBackground);
        painter.setFont(font);
        painter.setPen(theme.colors.textTertiary);
        TabularText::draw(painter, label, Qt::AlignCenter, m_time);
    }
    if (hasChildren()) {
        const QRectF slot = indicatorRect(row);
        // Clamped because an animation may overshoot its ends. At 0.3 the chevron is drawn at
        // opacity 0.3 and the badge at 0.7; at 0 or 1 just one of them is drawn.
        const double chevron = std::clamp(unfolded.value_or(m_options.expanded ? 1.0 : 0.0), 0.0, 1.0);
        painter.setRenderHint(QPainter::Antialiasing);
        if (chevron > 0) {
            painter.setOpacity(chevron);
            IconFonts::paint(painter, slot, kExpandMore, theme.colors.accentOrange, px(kIndicator));
        }
        if (chevron < 1) {
            painter.setOpacity(1 - chevron);
            const QFont font = theme.text.labelSmall.withWeight(700).font(scale);
            const QString count = QString::number(m_options.childCount);
            // At least as wide as the slot, so a short count sits in a circle. A longer one widens
            // the badge evenly to both sides, past the slot.
            const double width =
                std::max(px(kIndicator), QFontMetricsF(font).horizontalAdvance(count) + 2 * px(4));
            const QRectF badge(slot.center().x() - width / 2, slot.top(), width, slot.height());
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.colors.accentOrange);
            painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, count);
        }
    }
    // Also takes back the opacity set for the cross-fade, which would otherwise dim whatever the
    // caller paints next.
    painter.restore();
}
