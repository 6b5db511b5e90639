#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class FadeScaleDialog;
class QWidget;

// The alert prompts of the activity views: a bold title, a line of text and text buttons on the
// right, shown with the fade-scale dialog on the overlay host of `context`'s window, in the look,
// the type and at the interface scale of that host.
namespace ActivityPrompt {

struct Action {
    QString text;
    // None answers as a dismissal does.
    std::optional<QVariant> answer;
    // Drawn in the error colour.
    bool destructive = false;
    // The button's name; none: "destructive" for a destructive one.
    QString objectName = {};
};

// `done` gets the chosen action's answer, or none when the prompt is dismissed (Escape, a click
// beside it) or its window goes; it runs once. Null, and `done` not run, when the prompt cannot
// be shown at all (no context, no window).
FadeScaleDialog *show(QWidget *context, QString title, QString text, QList<Action> actions,
                      QString objectName, std::function<void(std::optional<QVariant>)> done);

// The chosen action's answer; none when the prompt is dismissed, when its window goes, or when it
// cannot be shown at all, so nothing waits on it for ever.
QCoro::Task<std::optional<QVariant>> ask(QWidget *context, QString title, QString text, QList<Action> actions,
                                         QString objectName);

} // namespace ActivityPrompt
