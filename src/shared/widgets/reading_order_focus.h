#pragma once

#include <QList>

class QWidget;

// Tab and Shift+Tab through a view in the order it reads, top to bottom and, along one line, left
// to right, whatever order its parts were built in. A view whose parts are rebuilt as it changes
// keeps a walk that follows the screen instead of the order of creation.
namespace ReadingOrderFocus {

// The controls of `root` that Tab stops at, in reading order: shown, enabled, taking Tab focus
// and not standing in for another widget.
QList<QWidget *> stops(const QWidget *root);

// Moves the keyboard from the control that has it to the next (or previous) of `leading` followed
// by the stops of `root`, round from the last to the first. False when the keyboard is on none of
// them, nor inside `root`.
bool move(const QList<QWidget *> &leading, const QWidget *root, bool next);

} // namespace ReadingOrderFocus
