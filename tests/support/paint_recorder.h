#pragma once

#include "core/clock/manual_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <chrono>

// Keeps the region of every paint event a widget gets, to show what a change repaints.
class PaintRecorder final : public QObject {
public:
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }

    // Everything the widget painted, as one region.
    QRegion painted() const {
        QRegion all;
        for (const QRegion &region : paints)
            all += region;
        return all;
    }

    QList<QRegion> paints;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) paints.append(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
};

// Moves `clock` on by `span` in steps of a 60 Hz display frame, letting the event loop deliver
// repaints after each, as a display would ask for them.
inline void runDisplayFrames(ManualClock &clock, std::chrono::milliseconds span) {
    constexpr std::chrono::milliseconds kFrame{16};
    for (std::chrono::milliseconds run{0}; run < span; run += kFrame) {
        clock.advance(std::min(kFrame, span - run));
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
}
