#pragma once

#include "shared/widgets/kit_widget.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

// The label of one day above a timeline, centred on the line where the day starts: "Today" in
// the today colour, else the day as "d MMM".
class TimelineDayHeader final : public KitWidget {
    Q_OBJECT
public:
    explicit TimelineDayHeader(QWidget *parent = nullptr);

    void setDay(QDate day, QDate today);
    void setTodayColor(const QColor &color);
    QString label() const { return m_label; }
    bool isToday() const { return m_isToday; }

    // The text for `day`: the catalogue's "today" or the day and abbreviated month in `locale`.
    static QString labelFor(QDate day, QDate today, const AppLocalizations &l10n, QStringView locale);

protected:
    void paintEvent(QPaintEvent *event) override;
    void retranslate() override;

private:
    QDate m_day;
    QDate m_today;
    QString m_label;
    bool m_isToday = false;
    QColor m_todayColor;
};
