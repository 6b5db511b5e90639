#pragma once

#include "core/async/subscription.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class QPainter;
class QRectF;
class QWidget;

// The press reaction of every tappable surface: a flat highlight the moment the button goes
// down, kept at least `minHighlight` after a short click, and the action `tapDelay` after the
// release, so the highlight is seen before the screen changes. A press that moves past the drag
// distance, leaves the surface, or is taken by a scroll clears at once and runs nothing.
//
// Attached to a surface it reads the surface's mouse and keys (Enter and Space tap a focused
// surface) and draws the highlight on a layer over the surface's children. A widget that paints
// its own items drives `press`, `release` and `cancel` itself and calls `paint`.
class InstantPressedFeedback final : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onTap;
        std::function<void(QPointF globalPosition)> onTapDown;
        double borderRadius = 0;
        // None: the look's press highlight.
        std::optional<QColor> highlightColor;
        std::chrono::milliseconds minHighlight{110};
        std::chrono::milliseconds tapDelay{40};
    };

    // Attached to `surface`, which owns the feedback.
    InstantPressedFeedback(QWidget *surface, Options options);
    // Driven by its owner; draws nothing by itself.
    explicit InstantPressedFeedback(Options options, QObject *owner = nullptr);
    ~InstantPressedFeedback() override;

    static QColor defaultHighlightColor(const QWidget *context);

    void setOnTap(std::function<void()> onTap) { m_options.onTap = std::move(onTap); }
    void setBorderRadius(double radius);
    void setHighlightColor(std::optional<QColor> color);

    void press(QPointF globalPosition = {});
    // Ends a press as a tap.
    void release();
    void cancel();
    bool isPressed() const { return m_pressed; }

    // The highlight over `rect` (in the painter's coordinates), only while pressed.
    void paint(QPainter &painter, const QRectF &rect, const QWidget *context) const;

signals:
    void pressedChanged(bool pressed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPressed(bool pressed);

    Options m_options;
    QPointer<QWidget> m_surface;
    QWidget *m_layer = nullptr;
    bool m_pressed = false;
    bool m_tracking = false;
    QPointF m_pressPosition;
    QDateTime m_pressedAt;
    Subscription m_release;
    std::map<int, Subscription> m_taps;
    int m_nextTap = 0;
};
