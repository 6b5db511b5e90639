#pragma once

class QEvent;
class QWidget;

// Qt hands a hidden widget its pending move and resize while it renders the window (a grab, a
// drop shadow drawing what it shades), holding that widget's updates off for the moment. A child
// made during that event takes the hold over and keeps it once the moment has passed, so it and
// everything below it never paint again. Holds the program sets itself are left alone.
namespace HeldUpdates {

// Whether `event` reaches `widget` inside such a moment.
bool isHeldForTheMoment(const QWidget *widget, const QEvent *event);
// Lets `root` and every widget below it paint again that keeps a hold its parent no longer has.
void release(QWidget *root);

} // namespace HeldUpdates
