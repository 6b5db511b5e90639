#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>
#include <QMarginsF>
#include <QPointer>

#include <functional>
#include <optional>

class CalendarPickerCard;

// The rounded date label of the mode bars, filled from the left by the completion of the shown
// days. A click (or Enter, Space) opens the calendar card under it, or calls `onTap` when it does
// not open the card.
class CalendarPickerPill final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QDate selectedDay;
        QList<Activity> activities;
        QList<ActivityException> exceptions;
        std::function<void(QDate)> onDaySelected;
        std::function<void()> onToday;
        // The pill's fill and the label's style, read from the look when painting.
        std::function<QColor(const AppColors &)> background;
        std::function<TextStyle(const AppTheme &)> textStyle;
        // The clock is read when absent.
        std::optional<QDateTime> now;
        bool opensCalendar = true;
        std::function<void()> onTap;
        bool fillWidth = false;
        QMarginsF padding{12, 6, 12, 6};
        std::optional<double> minHeight;
        double overlayGap = 8;
        double progress = 0;
        // The statistics button of the card, called after the card has closed.
        std::function<void(QDate)> onOpenStatistics;
    };

    explicit CalendarPickerPill(Options options, QWidget *parent = nullptr);
    ~CalendarPickerPill() override;

    void setOptions(Options options);
    const Options &options() const { return m_options; }
    // The fraction of the width the progress fill covers now, 0 to 1.
    double shownProgress() const;
    CalendarPickerCard *card() const;
    void open();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;

private:
    void tap();
    void setProgress(double progress);

    Options m_options;
    // The progress runs from `m_progressFrom` to `m_progressTo` along the reveal.
    AnimationController m_reveal;
    double m_progressFrom = 0;
    double m_progressTo = 0;
    bool m_shownOnce = false;
    QPointer<CalendarPickerCard> m_card;
};
