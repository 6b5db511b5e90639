/*
 * Stands in for a real window by keeping its state in plain fields. Calls made through the
 * interface change that state, and some also append a name to one ordered list, so a test can
 * check sequence as well as outcome. Events go the other way: the state changes first and the
 * listener is called after, so a listener must be set before a test raises one.
 */
#pragma once

#include "core/platform/window_control.h"

#include <QStringList>

// A window without a screen: records what was asked of it, and lets a test raise its events.
class FakeWindowControl final : public WindowControl {
public:
    void prepare(QSizeF size, bool centre, QSizeF minimumSize) override {
        calls << "prepare";
        preparedSize = size;
        centred = centre;
        minimum = minimumSize;
        // An 800 by 600 window on the default screen gets its top left corner at (560, 240); with
        // no screens it is centred on the origin.
        if (centre)
            m_frame =
                QRectF(QPointF(), size)
                    .translated(screens.value(0).center() - QPointF(size.width() / 2, size.height() / 2));
        else
            m_frame.setSize(size);
    }
    void setMinimumSize(QSizeF size) override { minimum = size; }
    void setFrame(QRectF frame) override {
        calls << "setFrame";
        m_frame = frame;
    }
    QRectF frame() const override { return m_frame; }
    void maximize() override {
        calls << "maximize";
        maximized = true;
    }
    // Leaves no entry in the call list, unlike maximize().
    void unmaximize() override { maximized = false; }
    bool isMaximized() const override { return maximized; }
    void setFullScreen(bool value) override {
        calls << (value ? "enterFullScreen" : "leaveFullScreen");
        fullScreen = value;
    }
    bool isFullScreen() const override { return fullScreen; }
    void show() override { calls << "show"; }
    void focus() override { calls << "focus"; }
    QList<QRectF> screenAreas() const override { return screens; }
    void setListener(Listener value) override { listener = std::move(value); }

    // Moves the window as the user would and tells the listener.
    void userMoves(QRectF frame) {
        // Set before the event, so a listener that reads frame() sees the new place.
        m_frame = frame;
        listener(Event::moved);
    }
    void raise(Event event) {
        if (event == Event::maximized) maximized = true;
        if (event == Event::unmaximized) maximized = false;
        if (event == Event::enteredFullScreen) fullScreen = true;
        if (event == Event::leftFullScreen) fullScreen = false;
        listener(event);
    }

    QList<QRectF> screens{QRectF(0, 0, 1920, 1080)};
    QStringList calls;
    QSizeF preparedSize;
    bool centred = false;
    QSizeF minimum;
    bool maximized = false;
    bool fullScreen = false;
    Listener listener;

private:
    QRectF m_frame;
};
