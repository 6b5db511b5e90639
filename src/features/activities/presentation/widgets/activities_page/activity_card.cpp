/*
 * Measures and paints one activity as a rounded card with an icon, a title, an optional subtitle
 * and description, and a check box outside the compact width class. The constructor settles the
 * accent, the completed state and the subtitle once, and the measuring and painting methods only
 * read them. heightFor and paint share the same paddings, text column and description line
 * breaking, so a card painted at the height measured for its width has room for its lines. A
 * change to the layout of one must be made in the other.
 */
#include "features/activities/presentation/widgets/activities_page/activity_card.h"

#include "app/theme/fade_level.h"
#include "core/l10n/app_localizations.h"
#include "core/settings/date_format_helper.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_date_range.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace {

// Sizes and gaps are logical pixels and must go through px() before use; the line limit and the
// title length are plain counts.
constexpr double kIconSize = 24;
constexpr double kIconGap = 12;
constexpr double kCheckBoxSize = 22;
constexpr double kCheckBoxGap = 12;
constexpr double kSubtitleGap = 2;
constexpr double kDescriptionGap = 2;
constexpr int kDescriptionMaxLines = 5;
constexpr qsizetype kLongTitle = 30;

TextStyle titleStyle(const AppTheme &theme) {
    TextStyle style = theme.text.bodyLarge.withLetterSpacing(-0.2);
    style.lineHeight = 1.2;
    return style;
}

TextStyle subtitleStyle(const AppTheme &theme) {
    return theme.text.labelMedium.withWeight(500).withColor(theme.colors.textTertiary);
}

TextStyle descriptionStyle(const AppTheme &theme) {
    TextStyle style = theme.text.labelSmall.withWeight(400).withColor(theme.colors.textSecondary);
    style.lineHeight = 1.3;
    return style;
}

// The description's lines at a width, the last one cut with an ellipsis when more would follow.
QStringList descriptionLines(const QString &text, const QFont &font, double width) {
    QStringList lines;
    QString flat = text;
    // QTextLayout breaks lines at a line separator but not at '\n'. One character replaces one, so
    // the offsets of the lines stay valid in the flat text.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    layout.beginLayout();
    while (lines.size() < kDescriptionMaxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // A column squeezed to zero still gets a width of one pixel to lay text out in.
        line.setLineWidth(std::max(1.0, width));
        const QString part = flat.mid(line.textStart(), line.textLength());
        // Only the fifth line can be cut. It is elided from everything that remains, not from its
        // own part, so the ellipsis appears even when that part alone would fit. Remaining breaks
        // become spaces to keep it on one line.
        if (lines.size() == kDescriptionMaxLines - 1 && line.textStart() + line.textLength() < flat.size()) {
            const QString rest = flat.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // A line's range includes the separator or space it was broken at, which must not be
        // drawn.
        lines << QString(part).remove(QChar::LineSeparator).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

ActivityCard::ActivityCard(Options options, const ActivityCardEnvironment &environment)
    : m_options(std::move(options)), m_environment(environment) {
    // The environment is copied, but the theme and texts are only pointed to and must outlive the
    // card. The assertion is checked in debug builds only.
    Q_ASSERT(m_environment.theme && m_environment.texts);
    const Activity &activity = m_options.activity;
    m_accent = accentFor(activity, m_environment.theme->colors, m_options.accentColor);
    // A completed value from the caller wins over the one worked out for the day.
    m_completed =
        m_options.completed.value_or(ActivityCompletion::isActivityCompleted(activity, m_options.day));
    m_timeText = timeText(activity, m_environment, m_options.day);
    m_subtitle = m_timeText;
    // The separator is added only after a time text, so an activity without a due time starts its
    // subtitle with the arrow.
    if (m_options.parentTitle) {
        if (!m_subtitle.isEmpty()) m_subtitle += QStringLiteral("  ·  ");
        m_subtitle += QStringLiteral("↳ ") + *m_options.parentTitle;
    }
}

QColor ActivityCard::typeColor(ActivityType type, const AppColors &colors) {
    // Events share the blue returned at the end, which also covers a value without a case.
    switch (type) {
    case ActivityType::habit:
        return colors.success;
    case ActivityType::task:
        return colors.accentOrange;
    case ActivityType::event:
        break;
    }
    return colors.accentBlue;
}

QColor ActivityCard::accentFor(const Activity &activity, const AppColors &colors,
                               const std::optional<QColor> &given) {
    // The caller's colour comes first, then the activity's stored one, then the colour of its
    // type.
    if (given) return *given;
    // Stored colours come from peers too: only the low 32 bits are an ARGB value.
    if (activity.colorValue())
        return QColor::fromRgba(static_cast<QRgb>(*activity.colorValue() & 0xFFFFFFFF));
    return typeColor(activity.type(), colors);
}

QString ActivityCard::durationText(qint64 minutes, const AppLocalizations &texts) {
    // 59 stays in minutes, 60 becomes 1 hour alone, and 135 becomes 2 hours and 15 minutes.
    // Negative counts also take this branch, so -90 is not split into hours.
    if (minutes <= 59) return texts.cardDurationMinutes(int(minutes));
    const int hours = int(minutes / 60);
    const int rest = int(minutes % 60);
    return rest == 0 ? texts.cardDurationHours(hours) : texts.cardDurationHoursMinutes(hours, rest);
}

QString ActivityCard::timeText(const Activity &activity, const ActivityCardEnvironment &environment,
                               QDate day) {
    if (!activity.dueTime()) return {};
    const auto format = [&](const QDateTime &time) {
        return environment.formatTime ? environment.formatTime(time) : time.toString(QStringLiteral("HH:mm"));
    };
    const QDateTime &start = *activity.dueTime();
    QString text = format(start);
    if (!activity.endTime()) return text;
    // The dereference relies on endMoment giving a value when the due and end times are both set,
    // as checked above.
    const QDateTime end = *ActivityDateRange::endMoment(activity);
    // Counts calendar days, not 24-hour spans: 10 June 23:00 to 11 June 01:00 gives 1, although
    // only 120 minutes pass.
    const qint64 daysLater = start.date().daysTo(end.date());
    // A series keeps its first occurrence's times: the one shown on `day` ends as many days later.
    const QDateTime endDay =
        activity.isRecurring() && day.isValid() ? day.addDays(daysLater).startOfDay() : end;
    // The date is written only when the end falls on another day. For a series it comes from
    // endDay, while the clock time still comes from the stored end: the example above, shown on 20
    // June, ends on 21 June at 01:00.
    const QString endText = daysLater == 0 ? format(end)
                                           : DateFormatHelper::format(endDay, u"d MMM", environment.locale) +
                                                 QLatin1Char(' ') + format(end);
    // Truncated towards zero, so an end 30.5 minutes before the start reads (-30min).
    const qint64 minutes = start.secsTo(end) / 60;
    return text + QStringLiteral("–") + endText + QLatin1Char(' ') +
           durationText(minutes, *environment.texts);
}

double ActivityCard::minimumHeight(const Activity &activity) {
    // The title's length is counted in UTF-16 units, not in drawn width, so the floor does not
    // depend on the font or the card's width.
    return activity.title().size() >= kLongTitle || !activity.description().isEmpty() ? 58 : 54;
}

double ActivityCard::horizontalPadding() const {
    return px(m_environment.sizeClass == WindowSizeClass::compact ? 20 : 16);
}

double ActivityCard::verticalPadding() const {
    // This looks at the time text and not at the subtitle, so a card with only a parent title
    // keeps the tighter 6 outside the compact class.
    if (!m_timeText.isEmpty() || !m_options.activity.description().isEmpty()) return px(8);
    return px(m_environment.sizeClass == WindowSizeClass::compact ? 8 : 6);
}

QRectF ActivityCard::textColumn(const QRectF &card) const {
    // At scale 1 and a width of 360, a compact card's column runs from 20 + 36 = 56 to 340. In a
    // wider class it runs from 52 to 360 - 16 - 34 = 310, leaving room for the check box.
    const double left = card.left() + horizontalPadding() + px(kIconSize + kIconGap);
    double right = card.right() - horizontalPadding();
    if (hasCheckBox()) right -= px(kCheckBoxSize + kCheckBoxGap);
    return QRectF(left, card.top() + verticalPadding(), std::max(0.0, right - left),
                  std::max(0.0, card.height() - 2 * verticalPadding()));
}

double ActivityCard::descriptionHeight(double width) const {
    // paint takes zero to mean that there is no description and then centres the title row in the
    // card.
    if (m_options.activity.description().isEmpty()) return 0;
    const TextStyle style = descriptionStyle(*m_environment.theme);
    const auto lines =
        descriptionLines(m_options.activity.description(), style.font(m_environment.scale), width);
    return px(kDescriptionGap) + lines.size() * style.lineHeightPx(m_environment.scale);
}

double ActivityCard::heightFor(double width) const {
    const AppTheme &theme = *m_environment.theme;
    const double scale = m_environment.scale;
    double column = titleStyle(theme).lineHeightPx(scale);
    if (!m_subtitle.isEmpty()) column += px(kSubtitleGap) + subtitleStyle(theme).lineHeightPx(scale);
    // The row is as high as its tallest part. The check box, at 22, is lower than the icon, at 24,
    // so paint can leave it out of the same sum.
    double row = std::max({column, px(kIconSize), hasCheckBox() ? px(kCheckBoxSize) : 0.0});
    // Only the column's width matters here, so the card is passed with no height; textColumn
    // clamps the negative height that follows to zero.
    const double columnWidth = textColumn(QRectF(0, 0, width, 0)).width();
    row += descriptionHeight(columnWidth);
    return std::max(px(minimumHeight(m_options.activity)), row + 2 * verticalPadding());
}

QRectF ActivityCard::checkBoxRect(const QRectF &card) const {
    if (!hasCheckBox()) return {};
    const double size = px(kCheckBoxSize);
    const double top = m_options.activity.description().isEmpty() ? card.center().y() - size / 2
                                                                  : card.top() + verticalPadding();
    return QRectF(card.right() - horizontalPadding() - size, top, size, size);
}

void ActivityCard::paint(QPainter &painter, const QRectF &card) const {
    const AppTheme &theme = *m_environment.theme;
    const AppColors &colors = theme.colors;
    const double scale = m_environment.scale;
    const double radius = px(m_environment.sizeClass == WindowSizeClass::compact ? 24 : 20);
    // The matching restore at the end undoes the pen, brush, font and render hint, so the painter
    // comes back to the caller as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    painter.fillPath(shape, m_options.backgroundColor.value_or(colors.chipFill));
    // Progress that is missing, zero or negative draws nothing, and a value above 1 fills the
    // whole card.
    if (!m_completed && m_options.progress && *m_options.progress > 0) {
        const double fraction = std::clamp(*m_options.progress, 0.0, 1.0);
        painter.save();
        // The clip makes the tint follow the rounded corners. The inner save and restore keep it
        // from cutting what is painted later.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(card.left(), card.top(), card.width() * fraction, card.height()),
                         faded(m_accent, FadeLevel::tint));
        painter.restore();
    }
    if (!m_options.isDark) {
        painter.setPen(QPen(faded(colors.border, FadeLevel::half), px(1)));
        painter.setBrush(Qt::NoBrush);
        // The outline is centred on its path, so moving it in by half its width keeps it inside
        // the card.
        painter.drawRoundedRect(card.adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)), radius, radius);
    }

    const QRectF column = textColumn(card);
    const TextStyle title = titleStyle(theme);
    const TextStyle subtitle = subtitleStyle(theme);
    double rowHeight = title.lineHeightPx(scale);
    if (!m_subtitle.isEmpty()) rowHeight += px(kSubtitleGap) + subtitle.lineHeightPx(scale);
    const double descriptionBlock = descriptionHeight(column.width());
    // With a description the content starts at the top padding; without one the title row is
    // centred in the card, whatever its height.
    const double top =
        descriptionBlock > 0 ? column.top() : card.center().y() - std::max(rowHeight, px(kIconSize)) / 2;
    // The icon and the title block are both centred on this line, whichever of them is taller.
    const double rowCentre = top + std::max(rowHeight, px(kIconSize)) / 2;

    const AppIcon icon =
        IconNames::iconFromName(m_options.activity.iconName()).value_or(AppIcons::kDefaultActivity);
    const QRectF iconRect(card.left() + horizontalPadding(), rowCentre - px(kIconSize) / 2, px(kIconSize),
                          px(kIconSize));
    IconFonts::paint(painter, iconRect, icon, m_accent, px(kIconSize), 1.0);

    // A text block lower than the icon starts below the row's top: 20 beside an icon of 24 starts
    // 2 lower.
    double y = rowCentre - rowHeight / 2;
    const QFont titleFont = title.font(scale);
    painter.setFont(titleFont);
    painter.setPen(title.color);
    const QFontMetricsF titleMetrics(titleFont);
    const QString titleText =
        titleMetrics.elidedText(m_options.activity.title(), Qt::ElideRight, column.width());
    const QRectF titleRect(column.left(), y, column.width(), title.lineHeightPx(scale));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, titleText);
    if (m_completed) {
        // The line is as long as the elided title, so it ends with the visible text and not at the
        // column's edge.
        const double strikeY = titleRect.center().y();
        painter.fillRect(
            QRectF(column.left(), strikeY - px(0.5), titleMetrics.horizontalAdvance(titleText), px(1)),
            colors.textTertiary);
    }
    y += title.lineHeightPx(scale);
    if (!m_subtitle.isEmpty()) {
        y += px(kSubtitleGap);
        const QFont font = subtitle.font(scale);
        painter.setFont(font);
        painter.setPen(subtitle.color);
        painter.drawText(QRectF(column.left(), y, column.width(), subtitle.lineHeightPx(scale)),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetricsF(font).elidedText(m_subtitle, Qt::ElideRight, column.width()));
    }

    if (descriptionBlock > 0) {
        const TextStyle style = descriptionStyle(theme);
        const QFont font = style.font(scale);
        painter.setFont(font);
        painter.setPen(style.color);
        // The description starts under the taller of the text and the icon, with the same gap that
        // descriptionHeight counts.
        double lineY = top + std::max(rowHeight, px(kIconSize)) + px(kDescriptionGap);
        // The text is broken again with the same font and width as in descriptionHeight, so the
        // number of lines matches the height reserved for them.
        for (const QString &line : descriptionLines(m_options.activity.description(), font, column.width())) {
            painter.drawText(QRectF(column.left(), lineY, column.width(), style.lineHeightPx(scale)),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            lineY += style.lineHeightPx(scale);
        }
    }

    if (hasCheckBox()) {
        QRectF box = checkBoxRect(card);
        // With a description the title row is no longer at the card's centre, so the box is
        // centred on the row, level with the icon.
        if (descriptionBlock > 0) box.moveTop(rowCentre - box.height() / 2);
        const double border = px(2.25);
        painter.setPen(QPen(m_completed ? m_accent : colors.border, border));
        painter.setBrush(Qt::NoBrush);
        // Moving the path in by half the stroke keeps the border within the box.
        painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), px(8), px(8));
        if (m_completed) IconFonts::paint(painter, box, AppIcons::kCheckRounded, m_accent, px(16));
    }
    painter.restore();
}
