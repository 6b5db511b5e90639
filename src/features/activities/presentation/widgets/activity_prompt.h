#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

// The alert prompts of the activity views: a bold title, a line of text and text buttons on the
// right, shown with the fade-scale dialog on the overlay host of `context`'s window.
namespace ActivityPrompt {

struct Action {
    QString text;
    // None answers as a dismissal does.
    std::optional<QVariant> answer;
    // Drawn in the error colour.
    bool destructive = false;
};

// The chosen action's answer; none when the prompt is dismissed (Escape, a click beside it), when
// its window goes, or when it cannot be shown at all (no context), so nothing waits on it for ever.
QCoro::Task<std::optional<QVariant>> ask(QWidget *context, QString title, QString text, QList<Action> actions,
                                         QString objectName);

} // namespace ActivityPrompt
