#pragma once

class QKeyEvent;
class QPainter;
class QRectF;
class QWidget;

// The keyboard's way into the bars: Tab reaches every button (a click does not take the keyboard
// from where the user types), Enter or Space taps it, and a ring shows which one has it.
namespace NavBarFocus {

void makeReachable(QWidget *button);
bool activates(const QKeyEvent &event);
// The ring inside `box`, in the look and at the scale of `button`.
void paintRing(QPainter &painter, const QRectF &box, const QWidget *button);

} // namespace NavBarFocus
