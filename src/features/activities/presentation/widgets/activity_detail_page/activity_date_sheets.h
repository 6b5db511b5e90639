#pragma once

#include "features/activities/presentation/widgets/activity_detail_page/picker_result.h"
#include "shared/widgets/kit_widget.h"

#include <QDate>
#include <QTime>
#include <QVariant>

#include <functional>
#include <optional>

class BottomSheetHandle;
class MonthCalendar;
class QLabel;
class QLineEdit;
class QPushButton;
class SqueezeCaretField;

// The date sheet: a typed "dd.MM.yyyy" with a month calendar under it, scrolling when the window
// is too short for it. Every complete, valid
// text is reported at once through `onChanged`; "Done" checks the text and shows its error under
// the field (cleared by the next edit); a day picked in the calendar fills the field like typing
// it, and "Done" takes it; "Clear" closes with the clear request. The field has the keyboard from
// the start, and Enter runs "Done".
class DateSheetContent final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        std::optional<QDate> initialDate;
        std::optional<QDate> firstDate;
        bool showToday = false;
        std::function<void(QDate)> onChanged;
        // Today, for the calendar's "Today"; the system date when absent.
        std::optional<QDate> today;
    };

    explicit DateSheetContent(Options options, QWidget *parent = nullptr);

    // What closes the frame around; set by whoever shows the sheet.
    void setOnClose(std::function<void(PickerResult<QDate>)> close) { m_close = std::move(close); }

    QLineEdit *field() const { return m_line; }
    BottomSheetHandle *handle() const { return m_handle; }
    QLabel *errorLabel() const { return m_error; }
    MonthCalendar *calendar() const { return m_calendar; }
    QPushButton *doneButton() const { return m_doneButton; }
    QPushButton *clearButton() const { return m_clearButton; }
    std::optional<QString> errorText() const;
    void done();
    // The width the dialog form gives the sheet, in window pixels.
    void setPanelWidth(int width) { m_panelWidth = width; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void setError(std::optional<QString> error);
    void finish(PickerResult<QDate> result);

    int m_panelWidth = 0;
    Options m_options;
    std::function<void(PickerResult<QDate>)> m_close;
    QWidget *m_body = nullptr;
    QLineEdit *m_line;
    BottomSheetHandle *m_handle;
    QLabel *m_error;
    MonthCalendar *m_calendar;
    QPushButton *m_clearButton;
    QPushButton *m_doneButton;
    std::optional<QDate> m_calendarDate;
};

// The time sheet: a typed "HH:mm", with the same reports, errors, buttons and keyboard as the date
// sheet.
class TimeSheetContent final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        std::optional<QTime> initialTime;
        std::function<void(QTime)> onChanged;
        bool offerClear = true;
    };

    explicit TimeSheetContent(Options options, QWidget *parent = nullptr);

    void setOnClose(std::function<void(PickerResult<QTime>)> close) { m_close = std::move(close); }
    QLineEdit *field() const { return m_line; }
    BottomSheetHandle *handle() const { return m_handle; }
    QLabel *errorLabel() const { return m_error; }
    QPushButton *doneButton() const { return m_doneButton; }
    std::optional<QString> errorText() const;
    void done();
    void setPanelWidth(int width) { m_panelWidth = width; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setError(std::optional<QString> error);

    int m_panelWidth = 0;
    Options m_options;
    std::function<void(PickerResult<QTime>)> m_close;
    QLineEdit *m_line;
    BottomSheetHandle *m_handle;
    QLabel *m_error;
    QPushButton *m_doneButton;
};

namespace ActivityDateSheets {

// From 1024 px a 420 px dialog over a barrier at 45 %, else a bottom sheet. `done` gets the
// sheet's result, or none when it was dismissed; it runs once, and only while `context` lives.
void showActivityDateSheet(QWidget *context, DateSheetContent::Options options,
                           std::function<void(std::optional<PickerResult<QDate>>)> done);
void showActivityTimeSheet(QWidget *context, TimeSheetContent::Options options,
                           std::function<void(std::optional<PickerResult<QTime>>)> done);
// Shows `content` in the picker frame; `content` calls the returned closer with its value (none
// dismisses). A grip named "handle" in `content` pulls it down and away, on the dialog as on the
// sheet.
std::function<void(std::optional<QVariant>)>
showDesktopOrSheet(QWidget *context, QWidget *content, std::function<void(std::optional<QVariant>)> done);

} // namespace ActivityDateSheets
