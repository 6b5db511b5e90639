#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>

// The main window: its placement in logical pixels, its state and its events. A placement is
// the top-left corner of the window manager's frame with the size of the content inside it.
class WindowControl {
public:
    enum class Event { moved, resized, maximized, unmaximized, enteredFullScreen, leftFullScreen };
    using Listener = std::function<void(Event)>;

    virtual ~WindowControl() = default;

    // Sizes the window before it is first shown. With `centre` it is centred on its screen and, on
    // a screen too small for `size`, made as large as the screen's usable area holds with its frame
    // (never below `minimumSize`).
    virtual void prepare(QSizeF size, bool centre, QSizeF minimumSize) = 0;
    virtual void setMinimumSize(QSizeF size) = 0;
    virtual void setFrame(QRectF frame) = 0;
    virtual QRectF frame() const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual bool isMaximized() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    // The usable area of every screen now attached.
    virtual QList<QRectF> screenAreas() const = 0;
    // One listener; a new one replaces the old.
    virtual void setListener(Listener listener) = 0;
};
