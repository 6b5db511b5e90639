#pragma once

#include "features/activities/domain/entities/activity.h"
#include "shared/widgets/kit_widget.h"

#include <QDate>
#include <QTime>

#include <functional>
#include <optional>

class SettingsBloc;
class TimeWheel;

// The day, start and optional end the user picked; nothing is checked, an end may come before
// the start.
struct RescheduleResult {
    QDate date;
    QTime start;
    std::optional<QTime> end;
    bool operator==(const RescheduleResult &) const = default;
};

// The sheet's content: a strip of today and the 13 following days, the start and end pills and
// a time wheel in 5-minute steps. It changes nothing itself; Save hands the choice to `onSave`.
class RescheduleSheet final : public KitWidget {
    Q_OBJECT
public:
    static constexpr int kStripDays = 14;

    // `now` stands in for a missing due time. The pills follow the settings' 12- or 24-hour
    // format (24-hour without settings, or until they load); the wheel is always 24-hour.
    RescheduleSheet(const Activity &activity, QDate day, const QDateTime &now,
                    const SettingsBloc *settings = nullptr, QWidget *parent = nullptr);

    // The minute to the nearest 5, seconds dropped; 60 carries into the next hour (23:58 → 00:00).
    static QTime roundToInterval(QTime time);
    // Today and the 13 calendar days after it.
    static QList<QDate> stripDays(QDate today);

    void editStart();
    void editEnd();
    void onPickerChanged(QTime value);
    void selectDate(QDate day);
    RescheduleResult result() const;
    void save();

    void setOnSave(std::function<void(const RescheduleResult &)> onSave) { m_onSave = std::move(onSave); }
    QDate selectedDate() const { return m_selectedDate; }
    QTime startTime() const { return m_start; }
    std::optional<QTime> endTime() const { return m_end; }
    bool isEditingEnd() const { return m_editingEnd; }
    QDate today() const { return m_today; }
    TimeWheel *wheel() const { return m_wheel; }
    // The pills' texts as shown: start, then the end or "-- : --".
    QString startText() const;
    QString endText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    QString formatTime(QTime time) const;
    void syncWheel();
    void refresh();

    Activity m_activity;
    QDate m_today;
    QDate m_selectedDate;
    QTime m_start;
    std::optional<QTime> m_end;
    bool m_editingEnd = false;
    const SettingsBloc *m_settings;
    std::function<void(const RescheduleResult &)> m_onSave;

    class QLabel *m_caption = nullptr;
    class QLabel *m_title = nullptr;
    QWidget *m_strip = nullptr;
    QWidget *m_startPill = nullptr;
    QWidget *m_endPill = nullptr;
    TimeWheel *m_wheel = nullptr;
    QWidget *m_saveButton = nullptr;
};

// Opens the sheet on `context`'s window. `done` gets the choice, or none when the sheet was
// dismissed (barrier, Escape or a drag down), and runs only while `context` lives. The settings,
// which may be none, must outlive the sheet.
void showTimelineRescheduleSheet(QWidget *context, const Activity &activity, QDate day,
                                 const SettingsBloc *settings,
                                 std::function<void(std::optional<RescheduleResult>)> done);
