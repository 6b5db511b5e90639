#pragma once

#include "core/platform/window_control.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

// Window control over the runner's main window.
class QtWindowControl final : public QObject, public WindowControl {
public:
    explicit QtWindowControl(QWidget *window);

    void prepare(QSizeF size, bool centre, QSizeF minimumSize) override;
    void setMinimumSize(QSizeF size) override;
    void setFrame(QRectF frame) override;
    QRectF frame() const override;
    void maximize() override;
    void unmaximize() override;
    bool isMaximized() const override;
    void setFullScreen(bool fullScreen) override;
    bool isFullScreen() const override;
    void show() override;
    void focus() override;
    // At a later start's request: out of the minimised state, on top and focused. A window not
    // shown yet is left alone; start-up shows and focuses it.
    void bringToFront(const QString &activationToken);
    QList<QRectF> screenAreas() const override;
    void setListener(Listener listener) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void emitEvent(Event event) {
        if (m_listener) m_listener(event);
    }
    // Once the window manager has framed a centred window, its frame is known: a frame larger than
    // the usable area is made to fit and centred again.
    void fitFramed();

    QPointer<QWidget> m_window;
    Listener m_listener;
    bool m_fitWhenFramed = false;
};
