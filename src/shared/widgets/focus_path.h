#pragma once

#include <QStringList>

class QWidget;

// Where the keyboard is inside a view, as the object names from the view down to the control,
// so that it can be found again after the view rebuilt that part of itself.
namespace FocusPath {

// Empty when the keyboard is not inside `root`.
QStringList of(const QWidget *root);

// Gives the keyboard to the control at `path` below `root`. When that control went, to the first
// control of the nearest part of the path that is still there; nothing when none of it is. A line
// edit found again gets its caret at `cursor` when given.
void restore(QWidget *root, const QStringList &path, int cursor = -1);

} // namespace FocusPath
