#pragma once

#include <QPointF>
#include <QString>
#include <QTime>

class ActivityDetailFormCubit;

// What the form's controls ask of the host that shows them. Plain setters go to the cubit; the
// rest open pickers and prompts or carry out the form's endings.
class ActivityDetailFormActions {
public:
    virtual ~ActivityDetailFormActions() = default;

    virtual ActivityDetailFormCubit &cubit() = 0;
    // A press on a field that opens an anchored picker; the next open takes it.
    virtual void rememberPress(QPointF globalPosition) = 0;

    virtual void clearDateTime() = 0;
    virtual void selectDate() = 0;
    virtual void selectTime() = 0;
    virtual void selectEndDate() = 0;
    virtual void selectEndTime() = 0;
    virtual void openTypePicker() = 0;
    virtual void openStatusPicker() = 0;
    virtual void openPriorityPicker() = 0;
    virtual void openPeriodicityPicker() = 0;
    virtual void openNotificationPicker() = 0;
    virtual void stepInterval(int delta) = 0;
    virtual void stepCount(int delta) = 0;
    virtual void changeEndMode(int mode) = 0;
    virtual void editIntervalText(const QString &text) = 0;
    virtual void editCountText(const QString &text) = 0;
    virtual void pickRepeatEndDate() = 0;
    virtual void pickIcon() = 0;
    virtual void openTagPicker() = 0;
    virtual void openKnowledgePicker() = 0;
    virtual void openKnowledgeItem(const QString &id) = 0;
    virtual void openActivityLinkPicker() = 0;
    virtual void removeChildActivity(const QString &id) = 0;
    virtual void saveAsTemplate() = 0;
    virtual void deleteActivity() = 0;
    // The time of day in the user's format.
    virtual QString formatTime(QTime time) const = 0;
};
