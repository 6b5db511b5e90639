#pragma once

#include <QColor>
#include <QString>

#include <chrono>
#include <functional>

class QWidget;
class NotificationPlate;

// Every short message to the user: a plate on the overlay host of the window that `context` is
// in. Plates are independent; a newer one lies over an older one at the same place.
namespace SnackbarUtils {

// 3 s, the error colour, an error badge.
NotificationPlate *showError(QWidget *context, const QString &message);
// 2 s, the success colour, a check mark.
NotificationPlate *showSuccess(QWidget *context, const QString &message);
// The same for a message that needs longer to read.
NotificationPlate *showSuccessFor(QWidget *context, const QString &message,
                                  std::chrono::milliseconds duration);
// 2 s, the blue accent, an information mark.
NotificationPlate *showInfo(QWidget *context, const QString &message);

// Offers to undo for 5 s. `onUndo` runs at the moment of the tap, or of the undo key pressed while
// the keyboard is in `context`. `done` runs 5.4 s after the
// call, also when "UNDO" was pressed earlier or the window went away: true when the action
// stands, false when it was undone.
void showUndoSnackbar(QWidget *context, const QString &message, std::function<void()> onUndo, QColor color,
                      std::function<void(bool stands)> done);

} // namespace SnackbarUtils
