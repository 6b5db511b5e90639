#pragma once

#include <QTime>

#include <functional>
#include <optional>

class QWidget;

class ActivityDateTimePickers {
public:
    // An hour-and-minute picker; `done` gets the picked time, or none when the user cancels, and
    // runs only while `context` lives.
    static void selectTime(QWidget *context, QTime initial, std::function<void(std::optional<QTime>)> done);
};
