#pragma once

#include "features/activities/domain/entities/activity_enums.h"
#include "shared/widgets/kit_widget.h"

#include <QDate>
#include <QPointF>
#include <QTime>

#include <functional>
#include <optional>

class ActivityDetailRow;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class SqueezeCaretField;
struct ActivityDetailTexts;

// The five property fields of the form: a list row on compact, a property row with a value pill
// on desktop. A press reports its position first; the tap follows after the press feedback.
namespace ActivityDetailFields {

struct Tap {
    std::function<void()> onTap;
    std::function<void(QPointF globalPosition)> onTapDown;
};
struct Context {
    bool desktop = false;
    const ActivityDetailTexts *texts = nullptr;
    const AppLocalizations *l10n = nullptr;
    const AppColors *colors = nullptr;
};

ActivityDetailRow *typeField(ActivityType type, const Context &context, Tap tap);
ActivityDetailRow *statusField(ActivityStatus status, const Context &context, Tap tap);
ActivityDetailRow *priorityField(ActivityPriority priority, const Context &context, Tap tap);
ActivityDetailRow *periodicityField(ActivityPeriodicity periodicity, const Context &context, Tap tap);
ActivityDetailRow *notificationField(std::optional<int> minutes, const Context &context, Tap tap);

} // namespace ActivityDetailFields

// The title: one line with the kit's caret, "Enter title" over it while empty, and the check's
// message under it.
class ActivityTitleField final : public KitWidget {
    Q_OBJECT
public:
    explicit ActivityTitleField(bool desktop, QWidget *parent = nullptr);
    QLineEdit *editor() const { return m_line; }
    QString text() const;
    void setText(const QString &text);
    // None hides the message.
    void setError(std::optional<QString> message);
    std::optional<QString> error() const;
    // The look changes in place: the text, caret, selection and undo steps stay.
    void setDesktop(bool desktop);
    bool isDesktop() const { return m_desktop; }

protected:
    void retranslate() override;

private:
    void applyLook();

    bool m_desktop;
    QLineEdit *m_line;
    SqueezeCaretField *m_field;
    QLabel *m_error;
};

// The description: several lines (2 to 16 on desktop, 3 to 10 on compact); longer text scrolls.
class ActivityDescriptionField final : public KitWidget {
    Q_OBJECT
public:
    explicit ActivityDescriptionField(bool desktop, QWidget *parent = nullptr);
    QPlainTextEdit *editor() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    void setError(std::optional<QString> message);
    std::optional<QString> error() const;
    // As the title's: only the look changes.
    void setDesktop(bool desktop);
    bool isDesktop() const { return m_desktop; }

protected:
    void retranslate() override;

private:
    void fitHeight();
    void applyMargins();

    bool m_desktop;
    QPlainTextEdit *m_edit;
    SqueezeCaretField *m_field;
    QLabel *m_error;
};

// "Start" and "End", each with a date part and a time part. A series shows "Today" in inert date
// parts; its time parts still open the sheets.
class ActivityDetailDateSection final : public KitWidget {
    Q_OBJECT
public:
    struct Values {
        ActivityPeriodicity periodicity = ActivityPeriodicity::none;
        std::optional<QDate> dueDate;
        std::optional<QDate> endDate;
        std::optional<QTime> dueTime;
        std::optional<QTime> endTime;
    };
    struct Callbacks {
        std::function<void()> onSelectDate;
        std::function<void()> onSelectTime;
        std::function<void()> onSelectEndDate;
        std::function<void()> onSelectEndTime;
        // The time of day in the user's format.
        std::function<QString(QTime)> formatTime;
    };

    ActivityDetailDateSection(Values values, Callbacks callbacks, bool desktop, QWidget *parent = nullptr);

    // The four parts, start date first; for tests and the keyboard order.
    QList<QWidget *> segments() const { return m_segments; }
    static QString dateTextFor(ActivityPeriodicity periodicity, std::optional<QDate> date,
                               const ActivityDetailTexts &texts);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_desktop;
    QList<QWidget *> m_segments;
};
