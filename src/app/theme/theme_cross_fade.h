#pragma once

#include "shared/animations/animation_controller.h"

#include <QPixmap>
#include <QWidget>

#include <chrono>

// Lays the look the window had before a theme change over the new one and fades it out, so a
// change of theme, dark variant or theme mode blends in instead of snapping.
class ThemeCrossFade : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDuration{200};

    explicit ThemeCrossFade(QWidget *parent = nullptr);

    // `before` is how the parent looked just before the change; nothing happens for a window
    // that is not shown, since there is nothing to blend from.
    void start(QPixmap before);
    bool isRunning() const { return !m_before.isNull(); }
    // How much of the old look still shows: 1 at the change, 0 once the fade is over.
    double oldLookOpacity() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void finish();

    QPixmap m_before;
    AnimationController m_controller;
};
