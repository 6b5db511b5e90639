/*
 * Keeps the text for one day and paints it centred in the widget. The owner supplies both the day
 * and the current date; the text is worked out when they or the language change, and painting only
 * reads the stored result.
 */
#include "shared/widgets/timeline/header/timeline_day_header.h"

#include "shared/utils/date_formatter.h"

#include <QPainter>

TimelineDayHeader::TimelineDayHeader(QWidget *parent) : KitWidget(parent) {
    // Mouse events pass through to the widget beneath, so a label does not block clicks on the
    // timeline.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString TimelineDayHeader::labelFor(QDate day, QDate today, const AppLocalizations &l10n,
                                    QStringView locale) {
    if (day == today) {
        return l10n.today();
    }
    // Noon exists on every date, whereas midnight can be skipped where clocks change at that hour.
    return DateFormatter::formatWith(u"d MMM", locale, QDateTime(day, QTime(12, 0)));
}

void TimelineDayHeader::setDay(QDate day, QDate today) {
    // The empty-label test lets the first call through even if both dates equal the stored ones.
    if (day == m_day && today == m_today && !m_label.isEmpty()) {
        return;
    }
    m_day = day;
    m_today = today;
    m_isToday = day == today;
    m_label = labelFor(day, today, *l10n(), locale().name());
    update();
}

void TimelineDayHeader::setTodayColor(const QColor &color) {
    m_todayColor = color;
    update();
}

void TimelineDayHeader::retranslate() {
    if (m_day.isValid()) {
        m_label = labelFor(m_day, m_today, *l10n(), locale().name());
    }
}

void TimelineDayHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const TextStyle style = theme().text.bodySmall.withWeight(m_isToday ? 700 : 600);
    painter.setFont(fontFor(style));
    painter.setPen(m_isToday ? (m_todayColor.isValid() ? m_todayColor : colors().accentOrange)
                             : colors().textSecondary);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);
}
