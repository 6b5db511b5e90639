#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

class NotificationPlate;

// The undo plate: a five-second countdown ring, "Completed" over the completed item's name and
// an "UNDO" button. Always stays 5 s.
namespace UndoOverlay {

NotificationPlate *create(QString message, std::function<void()> onUndo, std::function<void()> onDismissed,
                          QColor color);

} // namespace UndoOverlay

// The body of the undo plate.
class UndoContent : public KitWidget {
    Q_OBJECT
public:
    UndoContent(QString message, QColor color, std::function<void()> onUndo, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The ring's value (1 full, 0 empty) and the whole seconds shown, after `elapsedMs`.
    static double ringValue(qint64 elapsedMs);
    static int secondsShown(qint64 elapsedMs);
    QRectF undoButtonRect() const;
    QString undoLabel() const;
    // What a tap on "UNDO" does; the keyboard's way to it (see `showUndoSnackbar`).
    void undo();
    bool isUndoPressed() const { return m_undoPressed; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void retranslate() override { update(); }

private:
    double badgeSize() const;
    double gap() const;
    QSizeF undoButtonSize() const;

    QString m_message;
    QColor m_color;
    std::function<void()> m_onUndo;
    AnimationController m_countdown;
    // The button was pressed and not yet released: it shows the press, and a release on it taps.
    bool m_undoPressed = false;
};
