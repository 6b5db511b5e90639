#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace test_support {

// A wheel turn as the window system delivers it: to the widget under the pointer, which passes
// it on to its parents until one takes it. `at` is in `window`'s pixels; a pixel delta is what a
// trackpad sends besides the angle. Answers whether anyone took it.
inline bool platformWheel(QWidget *window, QPoint at, QPoint angle, QPoint pixels = {},
                          Qt::ScrollPhase phase = Qt::NoScrollPhase) {
    QWidget *target = window->childAt(at);
    if (!target) target = window;
    QWheelEvent wheel(target->mapFrom(window, QPointF(at)), window->mapToGlobal(QPointF(at)), pixels, angle,
                      Qt::NoButton, Qt::NoModifier, phase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(target, &wheel);
    return wheel.isAccepted();
}

} // namespace test_support
