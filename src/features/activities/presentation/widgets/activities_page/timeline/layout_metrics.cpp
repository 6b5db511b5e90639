/*
 * Turns activities into the numbers a vertical day list needs, with no state beyond one font built
 * on first use. Card heights come from laying out the description text, and the caller passes
 * them, with the tops it derived, to calcNowLinePosition as maps keyed by activity id. Times are
 * reduced to minutes of the day, so dates are dropped and an end past midnight needs its own step
 * there.
 */
#include "features/activities/presentation/widgets/activities_page/timeline/layout_metrics.h"

#include "app/theme/app_typography.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/calendar_day.h"

#include <QTextLayout>

#include <algorithm>

namespace {

constexpr double kCardBase = 57;
constexpr double kCardMinimumWithText = 58;
constexpr double kDescriptionSize = 11;
constexpr double kDescriptionLineHeight = 1.3;
constexpr int kDescriptionLines = 5;

// A missing moment counts as 0, the same as midnight; seconds are dropped.
int minuteOf(const std::optional<QDateTime> &moment) {
    if (!moment) return 0;
    const QTime time = localTimeOfDay(*moment);
    return time.hour() * 60 + time.minute();
}

} // namespace

namespace LayoutMetrics {

QHash<QString, QList<Activity>> buildChildrenMap(const QList<Activity> &activities) {
    QHash<QString, QList<Activity>> children;
    for (const Activity &a : activities) {
        // A parent whose children are all closed gets no entry, so a lookup by its id finds
        // nothing.
        if (a.status() == ActivityStatus::completed || a.status() == ActivityStatus::cancelled) continue;
        if (a.parentActivityId() && !a.parentActivityId()->isEmpty())
            children[*a.parentActivityId()].append(a);
    }
    return children;
}

double calcCardHeight(const Activity &activity, double width) {
    if (activity.description().isEmpty()) return kCardBase;
    static const QFont font = TextStyle{.size = kDescriptionSize, .weight = 400}.font();
    // Each line break of the text starts a line, as the card draws it.
    QString text = activity.description();
    // The pair goes first: replaced one by one in the loop below, its two characters would give
    // two line breaks.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (const QChar breaker : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::ParagraphSeparator)})
        text.replace(breaker, QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (lines < kDescriptionLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Every line needs a width before the next can be created; the floor of 1 keeps a zero or
        // negative width usable.
        line.setLineWidth(std::max(width, 1.0));
        ++lines;
    }
    layout.endLayout();
    // Three lines give 3 * 11 * 1.3 = 42.9, so a card of 57 + 42.9 + 2 = 101.9.
    const double height = lines * kDescriptionSize * kDescriptionLineHeight;
    return std::max(kCardMinimumWithText, kCardBase + height + 2);
}

int gapMinutesBetween(const Activity &previous, const Activity &next) {
    // A row without an end counts as ending when it starts. 9:00 to 9:30 followed by 10:15 gives
    // 615 - 570 = 45.
    const int previousEnd = minuteOf(previous.endTime() ? previous.endTime() : previous.dueTime());
    return minuteOf(next.dueTime()) - previousEnd;
}

std::optional<double> calcNowLinePosition(const QHash<QString, double> &tops,
                                          const QHash<QString, double> &heights, int nowMinute,
                                          const QList<Activity> &rows) {
    if (rows.isEmpty() || nowMinute < minuteOf(rows.first().dueTime())) return std::nullopt;
    qsizetype i = 0;
    // Stops at the last row started by now, which relies on `rows` being sorted by start; of rows
    // with equal starts the last one is taken.
    while (i + 1 < rows.size() && minuteOf(rows[i + 1].dueTime()) <= nowMinute)
        ++i;
    const Activity &row = rows[i];
    const int start = minuteOf(row.dueTime());
    const double top = tops.value(row.id());
    const double height = heights.value(row.id());
    if (i + 1 < rows.size()) {
        const int nextStart = minuteOf(rows[i + 1].dueTime());
        if (nextStart <= start) return top;
        // Moves evenly from this top to the next, whatever the row's end time. With tops 0 and 80
        // at 9:00 and 11:00, 9:30 gives 80 * 30 / 120 = 20.
        return top + (tops.value(rows[i + 1].id()) - top) * (nowMinute - start) / double(nextStart - start);
    }
    // The last row has no next top to head for, so the line crosses the row's own height. For
    // 23:00 to 00:30 the end becomes 1470, and at 23:30 the line is 30 / 90, a third of the way
    // down.
    if (row.endTime()) {
        int end = minuteOf(row.endTime());
        // Past midnight.
        if (end <= start) end += 24 * 60;
        if (nowMinute < end) return top + double(nowMinute - start) / (end - start) * height;
    }
    // Once the last row has ended, or when it has no end, the line rests at its bottom edge.
    return top + height;
}

QString formatGap(const AppLocalizations &l10n, int minutes) {
    // Negative gaps, from overlapping rows, also take this branch and are passed on as minutes.
    if (minutes < 60) return l10n.gapMinutes(minutes);
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    return rest == 0 ? l10n.gapHours(hours) : l10n.gapHoursMinutes(hours, rest);
}

} // namespace LayoutMetrics
