#pragma once

#include "shared/widgets/kit_widget.h"

#include <QColor>
#include <QString>

class AnimationController;
class QPainter;

// A ring that fills clockwise from the top as a share of something is done, with a label in its
// middle. It fills from 0 over 550 ms when it is first shown (again after it was hidden itself);
// a later share runs there from what is shown at that moment.
class CompletionRing final : public KitWidget {
    Q_OBJECT
public:
    explicit CompletionRing(QWidget *parent = nullptr);

    // Clamped to 0..1.
    void setProgress(double progress);
    double progress() const { return m_target; }
    // The value drawn at this moment of the animation.
    double shownProgress() const;
    void setColors(const QColor &color, const QColor &trackColor);
    void setCenterText(const QString &text);
    // Logical pixels.
    void setDiameter(double diameter);
    void setStrokeWidth(double width);

    // The full circle in `trackColor`, then the arc from −90° clockwise by `progress` of a turn with
    // round ends; nothing of the arc at or below 0. `rect`'s shorter side is the diameter.
    static void paintRing(QPainter &painter, const QRectF &rect, double progress, const QColor &color,
                          const QColor &trackColor, double strokeWidth);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    AnimationController *m_animation;
    // Until the ring is on screen its share only waits: the fill plays where it can be seen.
    bool m_shown = false;
    double m_from = 0;
    double m_target = 0;
    QColor m_color;
    QColor m_trackColor;
    QString m_center;
    double m_diameter = 60;
    double m_strokeWidth = 6;
};
