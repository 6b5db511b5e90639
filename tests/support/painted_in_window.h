#pragma once

#include <QImage>
#include <QWidget>

// Whether the window's pixels over `widget` are the ones it draws alone: it is shown there and
// nothing lies over it. Only the part `inset` pixels inside its edges, whose antialiasing blends
// with what lies beneath.
inline bool paintedInWindow(QWidget *widget, int inset) {
    if (!widget || !widget->isVisible()) return false;
    QWidget *window = widget->window();
    const QImage shown = window->grab().toImage();
    const QImage alone = widget->grab().toImage();
    const double dpr = shown.devicePixelRatio();
    const QPoint origin = widget->mapTo(window, QPoint());
    const QRect inside = widget->rect().adjusted(inset, inset, -inset, -inset);
    if (inside.isEmpty()) return false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (shown.pixel(int((origin.x() + x) * dpr), int((origin.y() + y) * dpr)) !=
                alone.pixel(int(x * dpr), int(y * dpr)))
                return false;
        }
    }
    return true;
}
