#pragma once

#include "core/async/lifetime.h"
#include "core/error/failure.h"
#include "features/activities/domain/entities/activity.h"
#include "features/activities/presentation/bloc/activity_detail_save_result.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_actions.h"
#include "shared/widgets/kit_widget.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class ActivitiesBloc;
class ActivityDescriptionField;
class ActivityDetailFormContent;
class ActivityTemplatesBloc;
class ActivityTitleField;
class Clock;
class KnowledgeBloc;
class KnowledgeItem;
class QPushButton;
class QScrollArea;
class SaveFailurePlate;
class SettingsBloc;
class TabHandles;
class TagsBloc;

// What the form reads and writes; the state holders must outlive every form (they are app-wide).
struct ActivityDetailDependencies {
    ActivitiesBloc &activities;
    ActivityTemplatesBloc &templates;
    KnowledgeBloc &knowledge;
    TagsBloc &tags;
    SettingsBloc &settings;
    const Clock &clock;
    // Opens a linked knowledge page over the form.
    std::function<void(QWidget *context, const KnowledgeItem &item)> openKnowledgeItem;
};

// The view that creates and edits one activity: it owns the form's cubit and texts, shows the
// form under the floating "Done" and close buttons, opens every picker and prompt, and carries
// out the endings: Done saves and closes, the close button closes without saving, a successful
// delete closes, and any other dismissal saves first when `autoSaveOnClose` (the desktop dialog),
// also when the form goes with its window. A save closes the form once it is stored; one the
// store refuses keeps the form open with its input and a plate saying why, and keeps its window
// open too: closing the window then saves again and closes it only once that is stored.
class ActivityDetailFormHost final : public KitWidget, private ActivityDetailFormActions {
    Q_OBJECT
public:
    struct Inputs {
        std::optional<Activity> activity;
        std::optional<QDateTime> initialDueDate;
        std::optional<ActivityType> initialType;
        std::optional<Activity> seed;
    };
    struct Frame {
        bool desktop = false;
        bool autoSaveOnClose = false;
        // Closes the container; the host never pops anything else.
        std::function<void()> pop;
        // Where pickers and prompts measure the window from; the host itself when none.
        QPointer<QWidget> pickerContext;
        // The tab whose title follows the form; none outside a desktop tab.
        QPointer<TabHandles> tab;
        // The language of the view the form was opened from.
        std::optional<QLocale> locale;
    };

    ActivityDetailFormHost(ActivityDetailDependencies dependencies, Inputs inputs, Frame frame,
                           QWidget *parent = nullptr);
    ~ActivityDetailFormHost() override;

    // A dismissal from outside (the barrier, Escape in the dialog). False keeps the form open:
    // a non-empty title that fails its checks shows why, and a desktop form with something to
    // save stores it first and then closes itself. True lets the container close now.
    bool requestDismiss();
    // The look for the window's width now (desktop from 1,024 px), changed while the form is open;
    // the container, its closing rules and everything typed stay.
    void setDesktop(bool desktop);
    bool isDesktop() const { return m_frame.desktop; }
    // The "Done" and close buttons.
    void done();
    void closeWithoutSaving();

    ActivityDetailFormCubit &formCubit() { return *m_cubit; }
    ActivityTitleField *titleField() const { return m_title; }
    ActivityDescriptionField *descriptionField() const { return m_description; }
    ActivityDetailFormContent *content() const { return m_content; }
    QPushButton *doneButton() const { return m_doneButton; }
    QWidget *closeButton() const { return m_closeButton; }
    QString intervalText() const { return m_intervalText; }
    QString countText() const { return m_countText; }
    bool isClosing() const { return m_closing; }
    // Shown while the store refuses the form's save.
    SaveFailurePlate *saveFailurePlate() const { return m_failurePlate; }
    QString tabTitle() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The buttons first, then the form as it reads: its sections are rebuilt as it changes, so the
    // order they were made in says nothing about where they are.
    bool focusNextPrevChild(bool next) override;
    // Everything is said again in the new language: what the user typed, the caret and where the
    // form is scrolled to stay as they were.
    void retranslate() override;

private:
    ActivityDetailFormCubit &cubit() override { return *m_cubit; }
    void rememberPress(QPointF globalPosition) override;
    void clearDateTime() override;
    void selectDate() override;
    void selectTime() override;
    void selectEndDate() override;
    void selectEndTime() override;
    // The start and end time sheets differ only in their title, value and setter.
    void showTimeSheet(const QString &title, std::optional<QTime> initial,
                       void (ActivityDetailFormCubit::*select)(std::optional<QTime>));
    void openTypePicker() override;
    void openStatusPicker() override;
    void openPriorityPicker() override;
    void openPeriodicityPicker() override;
    void openNotificationPicker() override;
    void stepInterval(int delta) override;
    void stepCount(int delta) override;
    void changeEndMode(int mode) override;
    void editIntervalText(const QString &text) override;
    void editCountText(const QString &text) override;
    void pickRepeatEndDate() override;
    void pickIcon() override;
    void openTagPicker() override;
    void openKnowledgePicker() override;
    void openKnowledgeItem(const QString &id) override;
    void openActivityLinkPicker() override;
    void removeChildActivity(const QString &id) override;
    void saveAsTemplate() override;
    void deleteActivity() override;
    QString formatTime(QTime time) const override;

    void initializeTexts();
    void refresh();
    void updateTabTitle();
    void clearTabTitle();
    // Shows the checks' messages under the fields; true when both pass.
    bool validateTexts();
    // What the checks say of the typed title and description; none when it passes.
    std::optional<QString> titleProblem() const;
    std::optional<QString> descriptionProblem() const;
    std::optional<QPointF> takePress();
    // A picker or sheet opens from the control with the keyboard and gives it back there when it
    // closes, to the control that took its place when the choice rebuilt its section.
    void noteReturnFocus();
    void returnFocus();
    QWidget *pickerContext() const;
    void makeParent(const Activity &chosen);
    void makeChild(const Activity &chosen);
    void showLoopError();
    void pop();
    void placeButtons();
    // Padding, width limit, scrolling and button sizes of the current look.
    void applyFrameLook();
    // After a save that came back: close, or keep the input and say why the store refused it.
    void afterSave(const ActivityDetailSaveResult &result);
    // Closes the form after its save was stored, and the window if it was asked to close meanwhile.
    void closeAfterSave();
    bool mayCloseWindow();
    void showSaveFailure(const Failure &failure);
    static QCoro::Task<> runDone(QPointer<ActivityDetailFormHost> self,
                                 std::shared_ptr<ActivityDetailFormCubit> cubit, QString title,
                                 QString description);
    static QCoro::Task<> runDismissSave(QPointer<ActivityDetailFormHost> self, QPointer<QWidget> overlay,
                                        std::shared_ptr<ActivityDetailFormCubit> cubit, QString title,
                                        QString description);
    // The save of a form that went without a dismissal (with its window): nothing to ask or show.
    static QCoro::Task<> runAutoSave(std::shared_ptr<ActivityDetailFormCubit> cubit, QString title,
                                     QString description);
    static QCoro::Task<> runDelete(QPointer<ActivityDetailFormHost> self,
                                   std::shared_ptr<ActivityDetailFormCubit> cubit);

    ActivityDetailDependencies m_deps;
    Inputs m_inputs;
    Frame m_frame;
    // Shared with a running save, which keeps it alive after the host is gone.
    std::shared_ptr<ActivityDetailFormCubit> m_cubit;
    ActivityTitleField *m_title;
    ActivityDescriptionField *m_description;
    QString m_intervalText;
    QString m_countText;
    std::optional<QPointF> m_press;
    QStringList m_returnFocus;
    bool m_closing = false;
    bool m_saving = false;
    // The window was asked to close while the store refused the form's input; the save running
    // closes it once stored.
    bool m_closeWindowAfterSave = false;
    QScrollArea *m_scroll;
    QWidget *m_column;
    ActivityDetailFormContent *m_content;
    QPushButton *m_doneButton;
    QWidget *m_closeButton;
    QWidget *m_band = nullptr;
    SaveFailurePlate *m_failurePlate = nullptr;
    // Why the store refused the last save, while its plate shows.
    std::optional<Failure> m_saveFailure;
    Lifetime m_lifetime;
};
